/*
 * Checks that opening a missing node or a non-SG device gives null, and that only four command
 * block lengths from 0 to 20 pass.
 */
#include "dev/SgTransport.h"
#include "dev/Udev.h"

#include <gtest/gtest.h>

namespace {

TEST(SgTransport, NodesThatAreNotSgDevicesDoNotOpen) {
    EXPECT_EQ(dev::SgTransport::open("/nonexistent/sg0"), nullptr);
    EXPECT_EQ(dev::SgTransport::open("/dev/null"), nullptr);  // no SG_IO behind it
}

TEST(ScsiTransport, CommandBlockLengthsOfTheScsiGroups) {
    for (std::size_t n = 0; n <= 20; ++n)
        EXPECT_EQ(dev::validCdbLength(n), n == 6 || n == 10 || n == 12 || n == 16) << n;
}

}  // namespace
