// The soak: the whole program on the headless host under a long seeded
// stream of the input a person produces (person.h), checked after every
// input and every tick of the move timer (invariants.h). Links go to a
// recording stand-in for the desktop's opener. This file is the loop.
//
// The seed is fixed, so that a plain test run is repeatable; KELVO_SOAK_SEED
// chooses another (`make soak` runs with a fresh one and prints it), and a
// failure names the seed that replays it. KELVO_SOAK_EVENTS sets
// the number of inputs (100000 by default) and KELVO_SOAK_SECONDS the
// wall-clock cap (300 s by default, 720 s in the sanitizer build), after
// which no more input is fed and the test fails for having fed too little. A
// modal loop that keeps waiting while the stream is fed, or a program that
// stops taking input, aborts with the seed and the input number rather than
// running forever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "abacus/formmain.h"
#include "platform/testing/headless_driver.h"
#include "tests/soak/invariants.h"
#include "tests/soak/person.h"
#include "tests/support/program_env.h"

using namespace MyGame;
using platform::headless::Driver;

namespace {

// The stream a plain test run feeds (see KELVO_SOAK_SEED above).
constexpr std::uint64_t kDefaultSeed = 20261213;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    return end != v ? n : fallback;
}

// Aborts the process with a message when it is still alive `limit` seconds
// after it started and has not been dismissed.
class Watchdog {
public:
    Watchdog(double limit, std::function<std::string()> where) : where_(std::move(where)) {
        thread_ = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_.wait_for(lock, std::chrono::duration<double>(limit), [this] { return dismissed_; })) {
                std::fprintf(stderr, "soak: no way out after %.0f s (%s)\n", limit, where_().c_str());
                std::abort();
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dismissed_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::function<std::string()> where_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool dismissed_ = false;
    std::thread thread_;
};

// FormMain with a hook after each tick of its move timer.
class WatchedForm : public FormMain {
public:
    using FormMain::FormMain;
    std::function<void()> afterTick;
    void OnTimerTick() override {
        FormMain::OnTimerTick();
        if (afterTick) afterTick();
    }
};

class Soak : public testing::Test {
protected:
    static void SetUpTestSuite() {
        tempDir = testsupport::PrepareProgramEnvironment("/tmp/kelvo-soak-XXXXXX");
    }

    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(tempDir, ignored);
    }

    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "the it_IT.UTF-8 locale is missing";
        seed = EnvNumber("KELVO_SOAK_SEED", kDefaultSeed);
        target = EnvNumber("KELVO_SOAK_EVENTS", 100000);
        capSeconds = static_cast<double>(EnvNumber("KELVO_SOAK_SECONDS", KELVO_SOAK_DEFAULT_SECONDS));
        std::printf("soak: seed %llu, %llu inputs, cap %.0f s (KELVO_SOAK_SEED=%llu replays this run)\n",
                    static_cast<unsigned long long>(seed), static_cast<unsigned long long>(target),
                    capSeconds, static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        person = std::make_unique<soak::Person>(form, d, invariants, seed);
        d.host().SetIdleHandler(
            [this] { return person->OnIdle(stopping || failed, [this] { return Where(); }); });
        auto* watched = new WatchedForm(GetModuleHandleW(nullptr), MainCaption());
        form = watched;
        watched->afterTick = [this] {
            ++ticks;
            Check(invariants.Board("after a tick"));
        };
        d.Pump();
        invariants.TakeBaseline();
    }

    void TearDown() override {
        d.host().SetIdleHandler(nullptr);
        testsupport::EndProgramRun(form, d);
    }

    std::string Where() const {
        return "seed " + std::to_string(seed) + ", input " + std::to_string(person->inputs.load()) +
               ", tick " + std::to_string(ticks.load());
    }

    // Records the first thing that does not hold.
    void Check(const std::string& fault) {
        if (fault.empty()) return;
        if (!failed) ADD_FAILURE() << fault << " (" << Where() << ")";
        failed = true;
    }

    static std::string tempDir;
    Driver d;
    FormMain* form = nullptr;
    soak::Invariants invariants{form, d};
    std::unique_ptr<soak::Person> person;
    std::uint64_t seed = 0, target = 0;
    double capSeconds = 0;
    std::atomic<std::uint64_t> ticks = 0;
    bool failed = false, stopping = false;
};

std::string Soak::tempDir;

TEST_F(Soak, PersonAtTheKeyboard) {
    Check(invariants.Alive());
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // A program that stops taking input altogether (a loop that waits for
    // nothing) never comes back to the cap's check: this watch ends it with
    // the seed and the input it was at, well before the test runner would.
    Watchdog watchdog(capSeconds + 60, [this] { return Where(); });
    while (person->inputs < target && !failed && seconds() < capSeconds) {
        person->NextTurn();
        person->Input(false);
        Check(invariants.Alive());
    }
    const double took = seconds();
    // The end of the stream: let go of a held button so nothing waits.
    stopping = true;
    person->LetGo();
    d.Advance(310);
    Check(invariants.Alive());
    std::printf("soak: %llu inputs in %lld ms, %llu ticks, %d About boxes, %llu exit questions answered No\n",
                static_cast<unsigned long long>(person->inputs.load()), static_cast<long long>(took * 1000),
                static_cast<unsigned long long>(ticks.load()), invariants.AboutsOpened(),
                static_cast<unsigned long long>(person->questions));
    if (!failed) {
        EXPECT_GE(person->inputs.load(), target)
            << "the cap of " << capSeconds << " s passed first (" << Where() << ")";
    }
    EXPECT_GT(ticks.load(), 0u);

    // The opener is a process of its own; what it recorded are the program's
    // three link targets only.
    usleep(200000);
    std::ifstream f(tempDir + "/opened");
    const std::set<std::string> links = {"http://www.kelvo.test", "http://www.kelvo.test/Kelvo.asp",
                                         "mailto:info@kelvo.test"};
    for (std::string line; std::getline(f, line);)
        EXPECT_TRUE(links.count(line)) << "opened \"" << line << "\"";
}

}  // namespace
