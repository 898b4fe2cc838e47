// The compile control: it starts exactly the compiler beside the program with an
// argument list, shows what the compiler reports through its window port, and always
// comes to an end, whatever the compiler does.

#include "ScriptFixtures.h"
#include "oflash/CompileControlUnit.h"
#include "oflash/ExecuteExeUnit.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace omm::test;
using namespace sbtest;

namespace {

// Records what the window would show.
class RecordingPort : public TCompileWindowPort {
public:
    // The port calls in the order they came, each tagged with its kind, so tests can compare whole
    // sequences.
    std::vector<std::string> events;

    void ClearLines() override { events.push_back("clear"); }
    void AddLine(const std::string& text) override { events.push_back("line:" + text); }
    void ShowWarning(const std::string& text, const std::string& caption) override {
        events.push_back("box:" + caption + ":" + text);
    }
    void Refresh() override { events.push_back("refresh"); }
    void ShowStatus(const std::string& text) override { events.push_back("status:" + text); }

    // Has needs an exact event, while HasPrefix only needs an event that starts with the text.
    bool Has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    bool HasPrefix(const std::string& prefix) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
};

// Signal 0 only probes whether the process exists, and ESRCH means it does not; pid > 0 is checked
// first because kill with 0 or a negative pid targets process groups.
bool ProcessGone(long long pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

class CompileControlTest : public ::testing::Test {
protected:
    TempDir dir;
    TempDir programs; // holds the fake compiler named ScriptBuild
    RecordingPort port;

    // Clears the fake compiler's settings so a mode or file set by one test cannot reach the next.
    void TearDown() override {
        qunsetenv("FAKE_COMPILER_MODE");
        qunsetenv("FAKE_COMPILER_ARGS_FILE");
        qunsetenv("FAKE_COMPILER_PID_FILE");
    }

    std::string RealCompilerFolder() { return builtProgram("ScriptBuild").parent_path().string(); }
    std::string FakeCompilerFolder(const char* mode) {
        // The fake is copied under the name ScriptBuild, overwriting any earlier copy; it reads
        // its mode from the environment the control's process inherits.
        fs::copy_file(builtProgram("fake_scriptbuild"), programs / "ScriptBuild",
                      fs::copy_options::overwrite_existing);
        qputenv("FAKE_COMPILER_MODE", mode);
        return programs.path().string();
    }
    // A script ScriptBuild compiles, with one warning (the empty course code).
    fs::path GoodScript(const fs::path& folder, const std::string& name = "lesson.os") {
        const Media& m = SharedMedia();
        fs::create_directories(folder);
        return WriteScript(folder / name,
                           Join({"LMset LM63", "SetOFlashName x", "MCCdef ", RemLine(1),
                                 "PlaySound ID1 1 1", "BGCarton 1 0 ID2 0 0 0 0 1",
                                 "WaitBgFinish 0", "SetID ID1 " + QuotePath(m.mp3.string()),
                                 "SetID ID2 " + QuotePath(m.small[0].string())}));
    }
    fs::path WriteScript(const fs::path& path, const std::string& text) {
        writeText(path, text);
        return path;
    }
};

TEST_F(CompileControlTest, RealCompilerSucceedsAndItsWarningRaisesTheBox) {
    // The control starts the compiler from the folder given here; CompileAndWait returns the
    // result once the compile ends.
    TCompileControl control(port, RealCompilerFolder());
    control.ScriptFileName = GoodScript(dir.path()).string();
    int calls = 0;
    control.OnFinished = [&](const TCompileResult&) { ++calls; };
    const TCompileResult r = control.CompileAndWait();
    EXPECT_TRUE(r.Succeeded()) << r.Message;
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.EndRecordSeen);
    EXPECT_EQ(r.CoursewareFileName, (dir / "lesson.owf").string());
    EXPECT_TRUE(fs::exists(dir / "lesson.owf"));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(control.Running());
    ASSERT_FALSE(port.events.empty());
    EXPECT_EQ(port.events.front(), "clear");
    EXPECT_TRUE(port.Has("line:Compiling lesson.os"));
    // A warning record raises the box with the caption 警告 as well as adding a line.
    EXPECT_TRUE(port.Has("box:警告:lesson.os line 3: the course code is empty (the course type "
                         "matches none of the four)"));
    EXPECT_TRUE(port.HasPrefix("line:Compiled lesson.os into lesson.owf"));
    EXPECT_EQ(port.events.back(), "status:编译完成!");
}

TEST_F(CompileControlTest, QuotesAndBlanksInThePathStayOneArgument) {
    // Once a command line in one string, where a quote ended the path and began options.
    const fs::path folder = dir / "my \"lessons\" -x";
    // The file name itself holds quotes and blanks, so it would split into several arguments if
    // built into one command string.
    const fs::path script = GoodScript(folder, "a\" 0 \"b.os");
    TCompileControl control(port, RealCompilerFolder());
    control.ScriptFileName = script.string();
    const TCompileResult r = control.CompileAndWait();
    EXPECT_TRUE(r.Succeeded()) << r.Message;
    EXPECT_TRUE(fs::exists(folder / "a\" 0 \"b.owf"));

    // What the compiler receives: exactly the channel id and the path.
    qputenv("FAKE_COMPILER_ARGS_FILE", (dir / "args.txt").string().c_str());
    TCompileControl fake(port, FakeCompilerFolder("no-file"));
    fake.ScriptFileName = script.string();
    fake.CompileAndWait();
    std::ifstream in(dir / "args.txt");
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    // Exactly two arguments: a channel id made only of decimal digits, then the script path
    // unchanged.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_FALSE(args[0].empty());
    EXPECT_EQ(args[0].find_first_not_of("0123456789"), std::string::npos) << args[0];
    EXPECT_EQ(args[1], script.string());
}

TEST_F(CompileControlTest, RefusedScriptIsAFailureNotASuccess) {
    writeText(dir / "bad.os", Join({"LMset LM99", "SetOFlashName x", "MCCdef 0"}));
    TCompileControl control(port, RealCompilerFolder());
    control.ScriptFileName = (dir / "bad.os").string();
    const TCompileResult r = control.CompileAndWait();
    EXPECT_EQ(r.Outcome, TCompileOutcome::Failed);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.EndRecordSeen); // the end code alone is no success
    EXPECT_TRUE(port.HasPrefix("line:bad.os line 1: unknown device model \"LM99\""));
    EXPECT_TRUE(port.Has("line:The compilation of bad.os failed (exit status 1)."));
    EXPECT_EQ(port.events.back(), "status:编译失败!");
    EXPECT_FALSE(fs::exists(dir / "bad.owf"));
}

TEST_F(CompileControlTest, MissingCompilerEndsTheCompileFromTheEventLoop) {
    // Only the folder beside the program counts, even when a ScriptBuild is on PATH.
    const QByteArray path = qgetenv("PATH");
    // The real compiler's folder is put at the front of PATH, yet the control only looks in the
    // empty programs folder; PATH is restored after the wait.
    qputenv(
        "PATH",
        (builtProgram("ScriptBuild").parent_path().string() + ":" + path.toStdString()).c_str());
    TCompileControl control(port, programs.path().string());
    control.ScriptFileName = GoodScript(dir.path()).string();
    bool finished = false;
    TCompileResult result;
    control.OnFinished = [&](const TCompileResult& r) {
        finished = true;
        result = r;
    };
    // Compile still returns true; the missing compiler is reported later, through OnFinished from
    // the event loop.
    EXPECT_TRUE(control.Compile());
    EXPECT_FALSE(finished); // never from inside Compile
    EXPECT_TRUE(WaitFor([&] { return finished; }));
    qputenv("PATH", path);
    EXPECT_EQ(result.Outcome, TCompileOutcome::NotStarted);
    EXPECT_TRUE(
        port.Has("line:The script compiler is missing: " + (programs / "ScriptBuild").string()));

    // A file that is not a program is no compiler either.
    writeText(programs / "ScriptBuild", "not a program");
    // A text file with owner execute permission cannot be started either, so the result is again
    // NotStarted.
    fs::permissions(programs / "ScriptBuild", fs::perms::owner_all);
    EXPECT_EQ(control.CompileAndWait().Outcome, TCompileOutcome::NotStarted);
}

// One fake-compiler mode, the outcome it must give and one line the window must show for it.
struct Misbehaviour {
    const char* mode;
    TCompileOutcome outcome;
    std::string line; // a line the window must show
};

void PrintTo(const Misbehaviour& m, std::ostream* out) {
    *out << m.mode;
}

// Reuses the fixture's folders and recording port, with each mode as a parameter.
class CompilerMisbehaviourTest : public CompileControlTest,
                                 public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(CompilerMisbehaviourTest, EndsTheCompileWithTheRightOutcome) {
    const Misbehaviour& c = GetParam();
    TCompileControl control(port, FakeCompilerFolder(c.mode));
    control.ScriptFileName = (dir / "lesson.os").string();
    // An empty lesson.os is written so the script path names an existing file.
    writeText(dir / "lesson.os", "");
    const TCompileResult r = control.CompileAndWait();
    EXPECT_EQ(r.Outcome, c.outcome) << r.Message;
    EXPECT_TRUE(port.Has("line:" + c.line)) << ::testing::PrintToString(port.events);
    EXPECT_FALSE(control.Running());
}

// end-then-fail sends the end record but exits with 3, which counts as Failed; no-file exits
// without writing lesson.owf, which counts as Crashed.
INSTANTIATE_TEST_SUITE_P(
    Modes, CompilerMisbehaviourTest,
    ::testing::Values(
        Misbehaviour{"exit-at-once", TCompileOutcome::Crashed,
                     "The script compiler ended without reporting the end of lesson.os."},
        Misbehaviour{"silent-exit", TCompileOutcome::Crashed,
                     "The script compiler ended without reporting the end of lesson.os."},
        Misbehaviour{"end-then-fail", TCompileOutcome::Failed,
                     "The compilation of lesson.os failed (exit status 3)."},
        Misbehaviour{"no-file", TCompileOutcome::Crashed,
                     "The script compiler wrote no courseware lesson.owf."},
        Misbehaviour{"crash", TCompileOutcome::Crashed,
                     "The script compiler ended abnormally while compiling lesson.os."},
        Misbehaviour{"bad-record", TCompileOutcome::Crashed,
                     "The compiler's messages are unreadable: a message record longer than 4096 "
                     "bytes; the channel was closed."},
        Misbehaviour{"split", TCompileOutcome::Succeeded, "one by one"},
        Misbehaviour{"second-connection", TCompileOutcome::Succeeded, "from the first connection"}),
    [](const auto& info) {
        // Hyphens are removed because gtest test names may contain only letters, digits and
        // underscores.
        std::string n = info.param.mode;
        n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
        return n;
    });

TEST_F(CompileControlTest, EveryMessageCodeReachesTheWindowInOrder) {
    TCompileControl control(port, FakeCompilerFolder("all-codes"));
    control.ScriptFileName = (dir / "lesson.os").string();
    const TCompileResult r = control.CompileAndWait();
    EXPECT_TRUE(r.Succeeded()) << r.Message;
    // The NUL line is built with an explicit length of 8, since a C string would stop at the NUL.
    EXPECT_EQ(port.events, (std::vector<std::string>{"clear", "refresh", "line:abc",
                                                     "box:警告:careful", "line:other code",
                                                     "line:我的课件", std::string("line:a\0b", 8),
                                                     "line:done", "status:编译完成!"}));
}

// The window's warning box runs its own event loop; the compiler ends while it is open.
class ModalBoxPort : public RecordingPort {
public:
    // WaitFor with a predicate that is never true keeps events flowing for 500, the way a modal
    // box would, while the fake compiler ends.
    void ShowWarning(const std::string& text, const std::string& caption) override {
        RecordingPort::ShowWarning(text, caption);
        WaitFor([] { return false; }, 500);
        events.push_back("box closed");
    }
};

TEST_F(CompileControlTest, CompilerEndingWhileTheWarningBoxIsOpenLosesNoMessage) {
    ModalBoxPort modal;
    TCompileControl control(modal, FakeCompilerFolder("all-codes"));
    control.ScriptFileName = (dir / "lesson.os").string();
    int calls = 0;
    control.OnFinished = [&](const TCompileResult&) { ++calls; };
    const TCompileResult r = control.CompileAndWait();
    EXPECT_TRUE(r.Succeeded()) << r.Message;
    EXPECT_EQ(calls, 1);
    // The records that arrived while the box was open still follow in order after it closes, and
    // OnFinished runs once.
    EXPECT_EQ(modal.events, (std::vector<std::string>{
                                "clear", "refresh", "line:abc", "box:警告:careful", "box closed",
                                "line:other code", "line:我的课件", std::string("line:a\0b", 8),
                                "line:done", "status:编译完成!"}));
}

TEST_F(CompileControlTest, KillCompilerEndsExactlyTheCompilerMidway) {
    // The fake writes its process id to this file, so the test can check that exactly that process
    // ends.
    qputenv("FAKE_COMPILER_PID_FILE", (dir / "pid").string().c_str());
    TCompileControl control(port, FakeCompilerFolder("hang"));
    control.ScriptFileName = (dir / "lesson.os").string();
    std::vector<TCompileOutcome> outcomes;
    control.OnFinished = [&](const TCompileResult& r) { outcomes.push_back(r.Outcome); };
    ASSERT_TRUE(control.Compile());
    // A second Compile while one is running is refused.
    EXPECT_FALSE(control.Compile()); // one compile at a time
    ASSERT_TRUE(WaitFor([&] { return port.Has("line:working"); }));
    long long pid = 0;
    std::ifstream(dir / "pid") >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(ProcessGone(pid));

    // Another process that is not the compiler.
    QProcess bystander;
    bystander.start("sleep", {"30"});
    ASSERT_TRUE(bystander.waitForStarted());

    // KillCompiler does not call OnFinished itself; the Killed outcome arrives from the event
    // loop.
    control.KillCompiler();
    EXPECT_TRUE(outcomes.empty()); // reported from the event loop
    EXPECT_TRUE(WaitFor([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<TCompileOutcome>{TCompileOutcome::Killed});
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(port.Has("line:The compilation of lesson.os was stopped."));
    // With no compile running, a second KillCompiler changes nothing, and the bystander is still
    // running.
    control.KillCompiler(); // nothing runs: nothing happens
    EXPECT_EQ(bystander.state(), QProcess::Running);
    bystander.kill();
    bystander.waitForFinished();
}

TEST_F(CompileControlTest, RealCompilerStoppedMidwayLeavesNoCourseware) {
    // Thousands of unused IDs: their warnings fill the channel, and the compiler waits in
    // the middle of its work until the control reads them, which it does not do before
    // the stop.
    const Media& m = SharedMedia();
    std::vector<std::string> lines{"LMset LM63",
                                   "SetOFlashName x",
                                   "MCCdef 0",
                                   RemLine(1),
                                   "PlaySound ID1 1 1",
                                   "BGCarton 1 0 ID2 0 0 0 0 1",
                                   "WaitBgFinish 0",
                                   "SetID ID1 " + QuotePath(m.mp3.string()),
                                   "SetID ID2 " + QuotePath(m.small[0].string())};
    // IDs 3 to 5999 add 5997 SetID lines, none of them used by a block.
    for (int id = 3; id < 6000; ++id)
        lines.push_back("SetID ID" + std::to_string(id) + " " + QuotePath(m.small[1].string()));
    writeText(dir / "lesson.os", Join(lines));
    TCompileControl control(port, RealCompilerFolder());
    control.ScriptFileName = (dir / "lesson.os").string();
    TCompileOutcome outcome = TCompileOutcome::Succeeded;
    bool finished = false;
    control.OnFinished = [&](const TCompileResult& r) {
        outcome = r.Outcome;
        finished = true;
    };
    ASSERT_TRUE(control.Compile());
    // msleep blocks this thread, so the control reads nothing from the channel before the stop.
    QThread::msleep(300);
    control.KillCompiler();
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    EXPECT_EQ(outcome, TCompileOutcome::Killed);
    // A stopped compile leaves neither a courseware nor a temporary file.
    EXPECT_FALSE(fs::exists(dir / "lesson.owf"));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The control is destroyed at the closing brace while the fake hangs; after one processEvents call
// its compiler must already be gone.
TEST_F(CompileControlTest, DestroyingTheControlEndsItsCompiler) {
    qputenv("FAKE_COMPILER_PID_FILE", (dir / "pid").string().c_str());
    long long pid = 0;
    {
        TCompileControl control(port, FakeCompilerFolder("hang"));
        control.ScriptFileName = (dir / "lesson.os").string();
        bool finished = false;
        control.OnFinished = [&](const TCompileResult&) { finished = true; };
        ASSERT_TRUE(control.Compile());
        ASSERT_TRUE(WaitFor([&] { return port.Has("line:working"); }));
        std::ifstream(dir / "pid") >> pid;
        ASSERT_GT(pid, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProcessGone(pid));
}

TEST(ExecuteExeTest, TerminateEndsOnlyTheProcessItStarted) {
    TExecuteExe executor;
    std::vector<std::pair<TProcessEnd, int>> ends;
    executor.OnEnded = [&](TProcessEnd end, int code) { ends.emplace_back(end, code); };
    std::string error;
    // A program that cannot start makes Execute return false at once, with an error naming the
    // program.
    EXPECT_FALSE(executor.Execute("/nonexistent/program", {}, error));
    EXPECT_NE(error.find("/nonexistent/program: cannot start"), std::string::npos) << error;

    ASSERT_TRUE(executor.Execute("/bin/sh", {"-c", "exit 7"}, error)) << error;
    ASSERT_TRUE(WaitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), std::make_pair(TProcessEnd::Exited, 7));
    // ProcessId falls back to 0 once the process has ended.
    EXPECT_EQ(executor.ProcessId(), 0);

    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    // Terminate with no running process must not touch any other process.
    executor.Terminate(); // its process has ended: the other one is left alone
    EXPECT_EQ(other.state(), QProcess::Running);

    // An argument with blanks and quotes arrives as it is.
    ASSERT_TRUE(executor.Execute(
        "/bin/sh", {"-c", "test \"$1\" = 'a \"b\" c' && exit 4", "sh", "a \"b\" c"}, error));
    ASSERT_TRUE(WaitFor([&] { return ends.size() == 2; }));
    EXPECT_EQ(ends.back(), std::make_pair(TProcessEnd::Exited, 4));

    TempDir dir;
    const std::string ready = (dir / "ready").string();
    // The shell ignores TERM, creates the ready file and then execs sleep, so the process id stays
    // the same while the signal keeps being ignored.
    ASSERT_TRUE(executor.Execute(
        "/bin/sh", {"-c", "trap '' TERM; : > \"$1\"; exec sleep 30", "sh", ready}, error));
    const long long pid = executor.ProcessId();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(ready); }));
    EXPECT_GT(pid, 0);
    // Terminate waits the 200 grace time and then kills the process; the end is recorded before
    // Terminate returns, so ends already holds three entries, the last one Crashed.
    executor.Terminate(200); // ignores the request to end: killed after the grace time
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends.back().first, TProcessEnd::Crashed);
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();
}

} // namespace
