// The back end's wire model, reading only: answers as the client reads them, through the
// text reader and through the tree reader, for a few records of every shape (pages,
// extension data, dates, enumerations, nested lists). A bad body may only throw
// JsonSerializationException; what reads must write again.

#include "FuzzInput.h"

#include "backend/model/Model.h"

#include <string_view>

using namespace OmbrelApi;

namespace {

template <class T>
void Try(std::string_view text) {
  try {
    T record = Wire::Read<T>(text);
    (void)Wire::Write(record);
  } catch (const JsonSerializationException&) {
  }
  try {
    if (auto body = Wire::ReadBody<T>(text)) (void)Wire::ToJson(*body);
  } catch (const JsonSerializationException&) {
  }
  try {
    T record = Wire::FromJson<T>(Wire::Parse(text));
    (void)Wire::Dump(Wire::ToJson(record));
  } catch (const JsonSerializationException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the record, so one corpus serves them all.
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0: Try<GetMapPortalDto>(text); break;
    case 1: Try<Page<GetCharacterDto>>(text); break;
    case 2: Try<SettingsDto>(text); break;
    case 3: Try<ConflictResponseDto>(text); break;
    case 4: Try<GetUserDto>(text); break;
    default: Try<std::vector<GetQuestDto>>(text); break;
  }
  return 0;
}
