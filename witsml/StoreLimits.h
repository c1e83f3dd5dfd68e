#pragma once

namespace vorn::witsml {

// The growing-object limits the store announces in its capabilities and keeps to in its answers.
inline constexpr int kMaxDataNodes = 10000;      // log rows (or trajectory stations, mud log intervals) per answer
inline constexpr int kMaxDataPoints = 1000000;   // log values per answer: rows times columns
inline constexpr int kMaxRequestBytes = 1 << 20; // a SOAP request's body

}  // namespace vorn::witsml
