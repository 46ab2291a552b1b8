/*
 * Sends the import as a single POST with the caller's optional file as its one value; success
 * carries no result, hence the void operation.
 */
#include "backend/endpoints/ImportPortalsControllerClient.h"

namespace OmbrelApi {
namespace {

constexpr auto kUploadCSV = Operation<void>::Post("portals/import").File("file").Success(201);

}  // namespace

Pending<void> ImportPortalsControllerClient::UploadCSVAsync(const std::optional<FileParameter>& file,
                                                            std::stop_token cancellationToken) {
  return Send(kUploadCSV, {file}, cancellationToken);
}

}  // namespace OmbrelApi
