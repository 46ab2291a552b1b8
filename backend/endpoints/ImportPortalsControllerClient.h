#pragma once
// The import of portals from a CSV file: one multipart upload whose file part is named "file".

#include "backend/client/Client.h"

namespace OmbrelApi {

class ImportPortalsControllerClient : public ControllerClient<ImportPortalsControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  // Only 201 succeeds. The file's stream stays the caller's: it is read, never closed.
  virtual Pending<void> UploadCSVAsync(const std::optional<FileParameter>& file,
                                       std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi
