/*
 * Models the bodies of failed back-end calls as plain structs, one per HTTP status plus the entry
 * type of the 400 list, and declares the DescriptorOf overloads that tie them to their JSON form.
 * A new member needs a row in the matching table in the .cpp file as well.
 */
#pragma once

#include "backend/model/Wire.h"

namespace OmbrelApi {

// One validation failure inside a 400 body.
struct Error {
  Text Message;
  ErrorMessages ErrorCode{};
  JsonObject AdditionalProperties;
};

// 400
struct BadRequestResponseDto {
  Text Error = "Bad Request";
  // The qualified name is needed, because the member Error declared just above hides the record
  // type of that name inside this struct.
  List<OmbrelApi::Error> Errors = std::vector<OmbrelApi::Error>{};
  JsonObject AdditionalProperties;
};

// 401
struct UnauthorizedResponseDto {
  Text Message;
  Text Error = "Unauthorized";
  JsonObject AdditionalProperties;
};

// 403
struct ForbiddenResponseDto {
  Text Message;
  // Has no preset text, unlike Error in the other response bodies, so it starts as Text's own
  // default.
  Text Error;
  std::optional<Json> Details;
  JsonObject AdditionalProperties;
};

// 404
struct NotFoundResponseDto {
  Text Message;
  Text Error = "Not Found";
  JsonObject AdditionalProperties;
};

// 409
struct ConflictResponseDto {
  Text Message;
  List<std::string> Items = std::vector<std::string>{};
  Text Error = "Conflict";
  JsonObject AdditionalProperties;
};

// 500 (the back end spells it without the final r of "Error")
struct InternalServerErroResponseDto {
  Text Message;
  Text Error = "Internal Server Error";
  JsonObject AdditionalProperties;
};

const Wire::RecordDesc& DescriptorOf(const Error*);
const Wire::RecordDesc& DescriptorOf(const BadRequestResponseDto*);
const Wire::RecordDesc& DescriptorOf(const UnauthorizedResponseDto*);
const Wire::RecordDesc& DescriptorOf(const ForbiddenResponseDto*);
const Wire::RecordDesc& DescriptorOf(const NotFoundResponseDto*);
const Wire::RecordDesc& DescriptorOf(const ConflictResponseDto*);
const Wire::RecordDesc& DescriptorOf(const InternalServerErroResponseDto*);

}  // namespace OmbrelApi
