#pragma once
// The entries of the popup bench_popup_wait opens in the program (from a file it writes) and in
// the bare Qt program (made by hand): the same names, so the same balls.

#include <string>

namespace popup_bench {

// First letters of all three balls, two each.
inline const char* const kEntryNames[] = {"Alpha", "Hotel", "India", "Papa", "Quebec", "Zulu"};

inline std::string EntryName(int n) { return std::string(kEntryNames[n % 6]) + " " + std::to_string(n); }

// Its ball by the program's rule for the first letter: 0 green, 1 amber, 2 red.
inline int BallOf(int n) { return (n % 6) / 2; }

} // namespace popup_bench
