#pragma once
// Seams for tests of the library: where the computer's network interfaces are read from, how long
// an eject lets the system settle, and a driver side that cannot be opened.

#include <chrono>
#include <cstdint>
#include <string>

namespace ZorDCComLibTesting {
void setNetClassDir(std::string dir);  // default /sys/class/net
void setEjectSettleTime(std::chrono::milliseconds t);  // default one second
void setDriverOpenFails(bool fails);
}  // namespace ZorDCComLibTesting
