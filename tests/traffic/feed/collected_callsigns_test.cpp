#include "traffic/feed/collected_callsigns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> contents(const mrw::CollectedCallsigns& callsigns) {
    return {callsigns.begin(), callsigns.end()};
}

// At the bound a new callsign pushes out the one seen longest ago; seeing one again makes it the
// most recent.
TEST(CollectedCallsigns, TheOneSeenLongestAgoGivesWay) {
    mrw::CollectedCallsigns callsigns(3);
    for (const char* callsign : {"A", "B", "C", "A", "D"})
        callsigns.insert(callsign);
    EXPECT_EQ(contents(callsigns), (std::vector<std::string>{"C", "A", "D"}));
    EXPECT_TRUE(callsigns.contains("A"));
    EXPECT_FALSE(callsigns.contains("B"));
    callsigns.insert("D");
    callsigns.insert("E");
    EXPECT_EQ(contents(callsigns), (std::vector<std::string>{"A", "D", "E"}));
    callsigns.clear();
    EXPECT_TRUE(callsigns.empty());
    callsigns.insert("F");
    EXPECT_EQ(contents(callsigns), std::vector<std::string>{"F"});
}

}  // namespace
