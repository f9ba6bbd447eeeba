// Replacing a file whole, where the platform lets saves of one file overlap.
#include "foundation/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace mrw {
namespace {

namespace fs = std::filesystem;
using mrwtest::readFile;

// Threads saving one file at the same time: every save succeeds and the file is one of them whole.
// (On Windows a replace fails while another one holds the same target open, leaving it whole: there
// the owners of a file save it one at a time, as parameters.xml's mutex does.)
TEST(ReplaceFile, ConcurrentSavesOfOneFileEachLeaveAWholeFile) {
    const mrwtest::TempDir dir;
    const fs::path target = dir / "parameters.xml";
    constexpr int kWriters = 4;
    constexpr int kSaves = 20;
    std::vector<std::string> contents;
    for (int writer = 0; writer < kWriters; ++writer)
        contents.push_back(std::string(256 * 1024, static_cast<char>('a' + writer)) + "end");
    std::atomic<int> failed{0};
    std::latch start(kWriters);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&, writer] {
            start.arrive_and_wait();
            for (int save = 0; save < kSaves; ++save) {
                if (!gf_replaceFile(target, contents[static_cast<std::size_t>(writer)])) ++failed;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failed.load(), 0);
    const std::string saved = readFile(target);
    EXPECT_NE(std::find(contents.begin(), contents.end(), saved), contents.end())
        << "a mixed file of " << saved.size() << " bytes";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "a temporary file was left";
}

}  // namespace
}  // namespace mrw
