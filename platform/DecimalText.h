#pragma once

#include <string>
#include <string_view>

namespace tw {

// Decimal text for floating-point numbers, the same on every platform the game builds for
// (some standard libraries have no floating-point to_chars/from_chars). Each form gives the
// shortest digits that read back as the same value, as to_chars does.

// Plain digits, never an exponent: 0.1f -> "0.1", 1e-5 -> "0.00001", 30.f -> "30".
std::string shortestFixed(float value);
std::string shortestFixed(double value);
// The shorter of the plain and the exponent form (the plain one on a tie): 1e20f -> "1e+20".
std::string shortestGeneral(float value);

// Reads all of `text` as a plain decimal (a leading minus, digits, a point) into the nearest
// value of the type; false when anything is left over, nothing was read or it is too large.
bool readDecimal(std::string_view text, float& out);
bool readDecimal(std::string_view text, double& out);

}  // namespace tw
