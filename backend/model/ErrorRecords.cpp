/*
 * Maps the error-body records to their JSON keys and presence rules through static tables. Each
 * DescriptorOf overload is picked by the pointer's type alone; the pointer is unnamed and never
 * read, so a typed null works, while a bare nullptr would be ambiguous between the overloads.
 * AdditionalProperties has no row in these tables, because it holds extension data rather than one
 * named key.
 */
#include "backend/model/ErrorRecords.h"

namespace OmbrelApi {

using Wire::Describe;
using Wire::Field;
using Wire::FieldDesc;
using Wire::RecordDesc;
using enum Wire::Rule;

const RecordDesc& DescriptorOf(const Error*) {
  using R = Error;
  // The table is static so that it lives as long as the descriptor built from it.
  static constexpr FieldDesc f[] = {
      Field<&R::Message>("message", Required),
      Field<&R::ErrorCode>("errorCode", Required),
  };
  // Static because a reference to it is returned; an automatic object would be gone before the
  // caller could use it.
  static constexpr RecordDesc d = Describe<R>("Error", f);
  return d;
}

const RecordDesc& DescriptorOf(const BadRequestResponseDto*) {
  using R = BadRequestResponseDto;
  // R::Error is the text member here, not the Error record, because the lookup goes through R.
  static constexpr FieldDesc f[] = {
      Field<&R::Error>("error", Required),
      Field<&R::Errors>("errors", Required),
  };
  static constexpr RecordDesc d = Describe<R>("BadRequestResponseDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const UnauthorizedResponseDto*) {
  using R = UnauthorizedResponseDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Message>("message", Required),
      Field<&R::Error>("error", Required),
  };
  static constexpr RecordDesc d = Describe<R>("UnauthorizedResponseDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const ForbiddenResponseDto*) {
  using R = ForbiddenResponseDto;
  // Details is the one Optional row among the error records; the others are all Required.
  static constexpr FieldDesc f[] = {
      Field<&R::Message>("message", Required),
      Field<&R::Error>("error", Required),
      Field<&R::Details>("details", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("ForbiddenResponseDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const NotFoundResponseDto*) {
  using R = NotFoundResponseDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Message>("message", Required),
      Field<&R::Error>("error", Required),
  };
  static constexpr RecordDesc d = Describe<R>("NotFoundResponseDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const ConflictResponseDto*) {
  using R = ConflictResponseDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Message>("message", Required),
      Field<&R::Items>("items", Required),
      Field<&R::Error>("error", Required),
  };
  static constexpr RecordDesc d = Describe<R>("ConflictResponseDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const InternalServerErroResponseDto*) {
  using R = InternalServerErroResponseDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Message>("message", Required),
      Field<&R::Error>("error", Required),
  };
  static constexpr RecordDesc d = Describe<R>("InternalServerErroResponseDto", f);
  return d;
}

}  // namespace OmbrelApi
