// The parallel search of one livery folder: the walk, its exclusions, the worker limit, the waits
// and the order of the results.

#include "aircraft/ivao_liveries.h"
#include "aircraft/livery_extraction.h"
#include "aircraft/livery_folder_search_internal.h"
#include "aircraft/livery_scan_pool.h"
#include "aircraft_test_support.h"
#include "foundation/run_state.h"
#include "foundation/simulator_choice.h"
#include "foundation/text_encoding.h"
#include "support/long_paths.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using mrwtest::pathOfUnits;
using mrwtest::repeated;
using mrwtest::utf16Units;
using FileFunction = std::list<mrw::LiveryData> (*)(mrw::LiveriesScanState&, int, const fs::path&);

// A gate that workers wait at until the test opens it, and a count of the workers inside.
class Gate {
  public:
    void waitOpen() {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        --m_waiting;
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // True when `n` workers waited at the gate within a generous bound.
    bool waitForWaiting(int n) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return m_waiting >= n; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

// A livery whose title names the file, relative to the program folder.
std::list<mrw::LiveryData> fileLivery(const fs::path& cfgPath, int priority) {
    mrw::LiveryData l;
    l.title = cfgPath.generic_string();
    l.priority = static_cast<std::int16_t>(priority);
    return {l};
}

// The paths left out, as "{path}: {cause}".
std::vector<std::string> texts(const std::vector<mrw::LeftOutPath>& leftOut) {
    std::vector<std::string> lines;
    for (const mrw::LeftOutPath& path : leftOut)
        lines.push_back(mrw::path_to_utf8(path.path) + ": " + path.cause);
    return lines;
}

std::vector<std::string> tooLongTexts(const std::vector<fs::path>& paths) {
    std::vector<std::string> lines;
    for (const fs::path& path : paths)
        lines.push_back(mrw::path_to_utf8(path) + ": path too long");
    return lines;
}

class LiveriesFolderSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        m_limit = mrw::g_scanThreadLimit.load();
        mrw::g_scanThreadsRunning = 0;
    }
    void TearDown() override {
        mrw::g_scanThreadLimit = m_limit;
        mrw::g_stopRequested = false;
    }

    static void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        mrwtest::writeFile(path, "");
    }

    static std::vector<std::string> titles(const std::list<mrw::LiveryData>& liveries) {
        std::vector<std::string> result;
        for (const auto& l : liveries)
            result.push_back(l.title);
        return result;
    }

    std::list<mrw::LiveryData> search(const fs::path& folder, const mrw::LiveryFileProcessor& processor,
                                      std::chrono::milliseconds wait = 10s) {
        std::list<mrw::LiveryData> out;
        const mrw::FolderSearchSetup setup{[&](const fs::path&) { return processor; }, wait};
        mrw::gf_searchFolder(m_state, 3, folder, out, setup);
        return out;
    }

    mrwtest::LoggedProgramFolder m_folder;
    mrw::LiveriesScanStatePtr m_state = std::make_shared<mrw::LiveriesScanState>();
    std::int32_t m_limit = 0;
};

TEST_F(LiveriesFolderSearch, WalkFindsAircraftCfgInNameOrderAndSkipsExcludedSubtrees) {
    // The searched folder's own name holds an excluded word: only the part below it counts.
    const fs::path root = "Community/airport-liveries";
    // An aircraft below another is found; none in an aircraft's model or texture folder is looked for.
    for (const char* file :
         {"c/Aircraft.Cfg", "a/aircraft.cfg", "a/nested/aircraft.cfg", "a/model/aircraft.cfg",
          "a/texture.KLM/aircraft.cfg", "b/AIRCRAFT.CFG", "d/aircraft.cfg.bak", "inibuilds-a320/aircraft.cfg",
          "x/inibuilds/aircraft.cfg", "x/_CVT_y/aircraft.cfg", "z/SimObjects/Airplanes/p/aircraft.cfg"}) {
        touch(root / file);
    }
    fs::create_directories(root / "e/aircraft.cfg");  // a folder of that name is no file
    mrw::g_scanThreadLimit = 2;
    const auto found =
        search(root, [](mrw::LiveriesScanState&, int p, const fs::path& cfg) { return fileLivery(cfg, p); });
    EXPECT_EQ(titles(found), (std::vector<std::string>{
                                 root.string() + "/a/aircraft.cfg",
                                 root.string() + "/a/nested/aircraft.cfg",
                                 root.string() + "/b/AIRCRAFT.CFG",
                                 root.string() + "/c/Aircraft.Cfg",
                                 root.string() + "/z/SimObjects/Airplanes/p/aircraft.cfg",
                             }));
    EXPECT_EQ(found.front().priority, 3);
    EXPECT_EQ(mrw::g_scanThreadsRunning.load(), 0);
}

// Lengths as Windows counts them, in UTF-16 code units: "\xC3\xA9" (e with acute) is two bytes and one
// unit, "\xF0\x9F\x98\x80" (a face beyond U+FFFF) four bytes and two units.
TEST_F(LiveriesFolderSearch, ExclusionsLengthAndProcessorChoice) {
    using J = mrw::SubtreeJudgement;
    const std::string e = "\xC3\xA9";
    const std::string face = "\xF0\x9F\x98\x80";
    const struct {
        const char* name;
        std::string folder;
        std::string entry;
        J expected;
    } cases[] = {
        {"249 units", "/r", "/r/" + std::string(246, 'x'), J::Enter},
        {"250 units", "/r", "/r/" + std::string(247, 'x'), J::TooLong},
        {"251 units", "/r", "/r/" + std::string(248, 'x'), J::TooLong},
        {"249 units in 372 bytes", "/r", "/r/" + repeated(e, 123) + std::string(123, 'x'), J::Enter},
        {"250 units in 373 bytes", "/r", "/r/" + repeated(e, 123) + std::string(124, 'x'), J::TooLong},
        {"249 units beyond U+FFFF", "/r", "/r/" + repeated(face, 123), J::Enter},
        {"250 units beyond U+FFFF", "/r", "/r/" + repeated(face, 123) + "x", J::TooLong},
        {"an excluded name", "/r", "/r/a/navigraph-data", J::Excluded},
        {"excluded and too long", "/r", "/r/navigraph" + std::string(250, 'x'), J::Excluded},
        {"an excluded name above the folder", "/flytampa-pack", "/flytampa-pack/liveries", J::Enter},
        {"names compared with case", "/r", "/r/Airport", J::Enter},
    };
    for (const auto& test : cases)
        EXPECT_EQ(mrw::gf_judgeSubtree(mrw::utf8_to_path(test.folder), mrw::utf8_to_path(test.entry)),
                  test.expected)
            << test.name;
    EXPECT_FALSE(
        mrw::gf_isTooLongFilePath(mrw::utf8_to_path("/r/" + repeated(e, 200) + std::string(56, 'x'))));
    EXPECT_TRUE(
        mrw::gf_isTooLongFilePath(mrw::utf8_to_path("/r/" + repeated(e, 200) + std::string(57, 'x'))));

    const auto target = [](const fs::path& cfg) {
        return *mrw::gf_chooseProcessor(cfg).target<FileFunction>();
    };
    EXPECT_EQ(target("/p/IVAO_MTL/SimObjects/aircraft.cfg"), &mrw::gf_searchLiveriesinIVAOFile);
    EXPECT_EQ(target("/p/ivao_x-csl/aircraft.cfg"), &mrw::gf_searchLiveriesinIVAOFile);
    EXPECT_EQ(target("/p/ivao_mtl/aircraft.cfg"), &mrw::gf_searchLiveriesinFile);
}

// Folders and files near Windows' limits in a deep tree: what can be used is searched, what cannot
// is named as too long in Log.txt and to the caller, never passed over. An aircraft.cfg too long is
// named as its aircraft's folder.
TEST_F(LiveriesFolderSearch, PathsTooLongForWindowsAreNamedNotPassedOver) {
    const fs::path root = fs::absolute("deep");
    const struct {
        const char* name;
        std::string letter;
        std::size_t folderUnits;
        bool found;  // its aircraft.cfg is searched; else the folder is named
    } cases[] = {
        {"file at 259 units", "a", 246, true},
        {"file at 260 units", "b", 247, false},
        {"folder at 249 units", "c", 249, false},
        {"folder at 250 units", "d", 250, false},
        {"file at 259 units in more bytes", "\xC3\xA9", 246, true},
    };
    std::vector<std::string> found;
    std::vector<fs::path> tooLong;
    for (const auto& test : cases) {
        const fs::path folder =
            pathOfUnits(root / mrw::utf8_to_path(test.letter), test.folderUnits, test.letter);
        ASSERT_EQ(utf16Units(folder), test.folderUnits) << test.name;
        touch(folder / "aircraft.cfg");
        if (test.found) found.push_back(mrw::path_to_utf8(folder / "aircraft.cfg"));
        if (!test.found) tooLong.push_back(folder);
    }
    std::sort(found.begin(), found.end());
    std::list<mrw::LiveryData> out;
    const mrw::FolderSearchSetup setup{[](const fs::path&) {
        return [](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
            mrw::LiveryData l;
            l.title = mrw::path_to_utf8(cfg);
            l.priority = static_cast<std::int16_t>(p);
            return std::list<mrw::LiveryData>{l};
        };
    }};
    const std::vector<mrw::LeftOutPath> leftOut = mrw::gf_searchFolder(m_state, 3, root, out, setup);
    EXPECT_EQ(titles(out), found);
    EXPECT_EQ(texts(leftOut), tooLongTexts(tooLong));
    for (const fs::path& path : tooLong)
        EXPECT_NE(m_folder.logText().find("Path too long, not searched: " + mrw::path_to_utf8(path)),
                  std::string::npos)
            << mrw::path_to_utf8(path);
}

// One aircraft near the limit is one path to look at: what in its folder is too long (its
// aircraft.cfg, its panel and sound folders) is named once, as the aircraft's folder, and what can be
// read still is.
TEST_F(LiveriesFolderSearch, AnAircraftNearTheLimitIsNamedOnce) {
    const fs::path root = fs::absolute("near");
    const struct {
        const char* name;
        std::string letter;
        std::size_t units;
        bool found;  // its aircraft.cfg is searched
        bool named;
    } cases[] = {
        {"panel and sound at 249 units", "a", 243, true, false},
        {"panel and sound at 250 units", "b", 244, true, true},
        {"aircraft.cfg at 260 units too", "c", 247, false, true},
    };
    std::vector<std::string> found;
    std::vector<fs::path> named;
    for (const auto& test : cases) {
        const fs::path folder = pathOfUnits(root / test.letter, test.units, test.letter);
        for (const char* file : {"aircraft.cfg", "panel/panel.cfg", "sound/sound.cfg", "model/a.bin"})
            touch(folder / file);
        if (test.found) found.push_back(mrw::path_to_utf8(folder / "aircraft.cfg"));
        if (test.named) named.push_back(folder);
    }
    std::list<mrw::LiveryData> out;
    const mrw::FolderSearchSetup setup{[](const fs::path&) {
        return [](mrw::LiveriesScanState&, int, const fs::path& cfg) {
            mrw::LiveryData l;
            l.title = mrw::path_to_utf8(cfg);
            return std::list<mrw::LiveryData>{l};
        };
    }};
    EXPECT_EQ(texts(mrw::gf_searchFolder(m_state, 3, root, out, setup)), tooLongTexts(named));
    EXPECT_EQ(titles(out), found);
    const std::string log = m_folder.logText();
    std::size_t lines = 0;
    for (auto at = log.find("Path too long"); at != std::string::npos; at = log.find("Path too long", at + 1))
        ++lines;
    EXPECT_EQ(lines, named.size()) << log;
}

// The searched folder is judged like any entry: a package folder whose own path is past the limit
// (a long Community path) is named, not listed; one that cannot be listed is logged with the error.
TEST_F(LiveriesFolderSearch, TheSearchedFolderIsJudgedAndAFailedListingIsLogged) {
    const std::string face = "\xF0\x9F\x98\x80";
    const auto processor = [](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
        return fileLivery(cfg, p);
    };
    const fs::path root = fs::absolute("Community");
    // At 249 units the folder is listed: the folder in it is what is too long.
    const struct {
        const char* name;
        std::size_t units;
        bool listed;
    } cases[] = {{"249 units", 249, true}, {"250 units", 250, false}};
    for (const auto& test : cases) {
        const fs::path package = pathOfUnits(root / test.name, test.units, face);
        touch(package / "a" / "aircraft.cfg");
        const fs::path named = test.listed ? package / "a" : package;
        std::list<mrw::LiveryData> out;
        const mrw::FolderSearchSetup setup{[&](const fs::path&) { return processor; }};
        EXPECT_EQ(texts(mrw::gf_searchFolder(m_state, 3, package, out, setup)), tooLongTexts({named}))
            << test.name;
        EXPECT_TRUE(out.empty()) << test.name;
        EXPECT_NE(m_folder.logText().find("Path too long, not searched: " + mrw::path_to_utf8(named)),
                  std::string::npos)
            << test.name;
    }
    EXPECT_TRUE(search("missing", processor).empty());
    EXPECT_NE(m_folder.logText().find("liveries search in missing aborted, cause: cannot list the folder: "),
              std::string::npos);
}

TEST_F(LiveriesFolderSearch, ResultsKeepTheWalkOrderWhateverOrderWorkersEndIn) {
    touch("f/a/aircraft.cfg");
    touch("f/b/aircraft.cfg");
    mrw::g_scanThreadLimit = 2;
    std::promise<void> bDone;
    auto bFinished = bDone.get_future().share();
    const auto found = search("f", [&](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
        if (cfg.parent_path().filename() == "a") {
            bFinished.wait();  // a ends only after b
        } else {
            bDone.set_value();
        }
        return fileLivery(cfg, p);
    });
    EXPECT_EQ(titles(found), (std::vector<std::string>{"f/a/aircraft.cfg", "f/b/aircraft.cfg"}));
}

TEST_F(LiveriesFolderSearch, NoMoreWorkersThanTheLimitRunAtOnce) {
    for (char c = 'a'; c <= 'f'; ++c)
        touch(fs::path("f") / std::string(1, c) / "aircraft.cfg");
    mrw::g_scanThreadLimit = 2;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    const auto found = search("f", [&](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
        --running;
        return fileLivery(cfg, p);
    });
    EXPECT_EQ(found.size(), 6u);
    EXPECT_LE(most.load(), 2);
    EXPECT_GE(most.load(), 1);
}

// Twelve files on two workers: the threads are reused, so one of them handles at least six files.
TEST_F(LiveriesFolderSearch, WorkersAreReusedFromFileToFile) {
    for (char c = 'a'; c <= 'l'; ++c)
        touch(fs::path("f") / std::string(1, c) / "aircraft.cfg");
    mrw::g_scanThreadLimit = 2;
    std::atomic<int> most{0};
    const auto found = search("f", [&](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
        thread_local int handled = 0;
        const int now = ++handled;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        return fileLivery(cfg, p);
    });
    EXPECT_EQ(found.size(), 12u);
    EXPECT_GE(most.load(), 6);
    EXPECT_EQ(mrw::g_scanThreadsRunning.load(), 0);
}

// Enough files after the stuck one that the walk, queueing up to 16 files ahead per worker, still
// runs when the stuck file's wait ends.
TEST_F(LiveriesFolderSearch, AWorkerThatNeverEndsIsGivenUpAndHoldsNoSlot) {
    std::vector<std::string> expected;
    for (char c = 'a'; c <= 'x'; ++c) {
        const std::string file = fmt::format("f/{}/aircraft.cfg", c);
        touch(file);
        if (c != 'b') expected.push_back(file);
    }
    mrw::g_scanThreadLimit = 1;
    Gate gate;
    std::atomic<bool> lateWorkerDone{false};
    std::weak_ptr<mrw::LiveriesScanState> weakState = m_state;
    const auto found = search(
        "f",
        [&](mrw::LiveriesScanState& state, int p, const fs::path& cfg) {
            if (cfg.parent_path().filename() == "b") {
                gate.waitOpen();
                state.reports.addIncompleteSection("late line");  // the state is still alive
                lateWorkerDone = true;
            }
            return fileLivery(cfg, p);
        },
        200ms);
    EXPECT_EQ(titles(found), expected);
    EXPECT_EQ(mrw::g_scanThreadsRunning.load(), 0);
    EXPECT_NE(
        m_folder.logText().find("liveries inner search aborted: Future wait timed out after 10 seconds"),
        std::string::npos);
    // The late worker still finds its scan's state after the search and the test dropped it.
    m_state.reset();
    EXPECT_FALSE(weakState.expired());
    gate.open();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!weakState.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(lateWorkerDone.load());
    EXPECT_TRUE(weakState.expired());
    EXPECT_EQ(mrw::g_scanThreadsRunning.load(), 0);  // its own release counts no second time
}

// Workers are woken for a few files at a time, not for each: files queued while every worker sleeps
// are still taken once the search waits for them, well within the result wait.
TEST_F(LiveriesFolderSearch, FilesQueuedWhileEveryWorkerSleepsAreTaken) {
    for (char c = 'a'; c <= 'e'; ++c)
        touch(fs::path("f") / std::string(1, c) / "aircraft.cfg");
    mrw::g_scanThreadLimit = 2;
    std::atomic<int> processed{0};
    const mrw::LiveryFileProcessor processor = [&](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
        ++processed;
        return fileLivery(cfg, p);
    };
    // The walk pauses before c: the workers end what they took and go back to sleep.
    const auto choose = [&](const fs::path& cfg) {
        if (cfg.parent_path().filename() == "c") std::this_thread::sleep_for(100ms);
        return processor;
    };
    std::list<mrw::LiveryData> out;
    const mrw::FolderSearchSetup setup{choose, 5s};
    const auto start = std::chrono::steady_clock::now();
    mrw::gf_searchFolder(m_state, 3, "f", out, setup);
    EXPECT_EQ(titles(out),
              (std::vector<std::string>{"f/a/aircraft.cfg", "f/b/aircraft.cfg", "f/c/aircraft.cfg",
                                        "f/d/aircraft.cfg", "f/e/aircraft.cfg"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(processed.load(), 5);
    EXPECT_EQ(m_folder.logText().find("timed out"), std::string::npos);
}

TEST_F(LiveriesFolderSearch, AWorkerExceptionLosesOnlyItsFile) {
    touch("f/a/aircraft.cfg");
    touch("f/b/aircraft.cfg");
    mrw::g_scanThreadLimit = 4;
    const auto found = search("f", [&](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
        if (cfg.parent_path().filename() == "a") throw std::runtime_error("broken file");
        return fileLivery(cfg, p);
    });
    EXPECT_EQ(titles(found), std::vector<std::string>{"f/b/aircraft.cfg"});
    EXPECT_NE(m_folder.logText().find("==> liveries search aborted, futs outer, broken file"),
              std::string::npos);
}

TEST_F(LiveriesFolderSearch, AStopRequestEndsTheWaitForASlot) {
    for (char c = 'a'; c <= 'c'; ++c)
        touch(fs::path("f") / std::string(1, c) / "aircraft.cfg");
    mrw::g_scanThreadLimit = 1;
    // Shared with the worker, which the search gives up and which may outlive the test.
    const auto gate = std::make_shared<Gate>();
    std::thread stopper([&] {
        if (gate->waitForWaiting(1)) mrw::g_stopRequested = true;
    });
    // With a result wait of hours, only the stop flag can end this search while the worker waits.
    const auto found = search(
        "f",
        [gate](mrw::LiveriesScanState&, int p, const fs::path& cfg) {
            gate->waitOpen();
            return fileLivery(cfg, p);
        },
        std::chrono::hours(2));
    stopper.join();
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(mrw::g_scanThreadsRunning.load(), 0);
    gate->open();  // the given-up worker ends on its own
}

}  // namespace
