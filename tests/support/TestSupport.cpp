/*
 * Implements the shared test helpers: a randomly named temporary folder that is removed with its
 * contents on destruction, a process runner built on QProcess, a quiet ffmpeg wrapper that reports
 * failure to the current gtest test, and whole-file reading and writing. The run overload taking
 * only a timeout forwards an empty environment list, so the child inherits the system environment
 * unchanged.
 */
#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace omm::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // Up to 100 random names are tried; create_directory returns false when the name already
    // exists, so a clash just moves on to another name, and only after 100 clashes does the
    // constructor throw.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("omm-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps remove_all from throwing inside a destructor; a folder that
    // cannot be removed is left behind without notice.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

RunResult run(const std::string& program, const std::vector<std::string>& args, int timeoutMs) {
    return run(program, args, {}, timeoutMs);
}

RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& environment, int timeoutMs) {
    QProcess process;
    // An empty list leaves QProcess with the inherited environment; otherwise each entry edits a
    // copy of the system environment, and the value is everything after the first '=', so "A="
    // sets A to an empty string while "A" removes it.
    if (!environment.empty()) {
        QProcessEnvironment changed = QProcessEnvironment::systemEnvironment();
        for (const auto& entry : environment) {
            const QString text = QString::fromStdString(entry);
            const qsizetype equals = text.indexOf('=');
            if (equals < 0)
                changed.remove(text);
            else
                changed.insert(text.left(equals), text.mid(equals + 1));
        }
        process.setProcessEnvironment(changed);
    }
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    process.start(QString::fromStdString(program), list);
    RunResult result;
    if (!process.waitForStarted(timeoutMs)) {
        result.err = "cannot start " + program;
        return result;
    }
    // Closing stdin gives the child end-of-file at once, so a program that reads its input does
    // not wait for data that never comes.
    process.closeWriteChannel();
    // The timeout applies again here, so a whole run can take up to twice timeoutMs; a child that
    // overruns is killed and reaped, leaving exitCode at -1 and out empty.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = program + " did not finish in time";
        return result;
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    // QProcess's exit code is only meaningful after a normal exit, so a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool ffmpeg(const std::vector<std::string>& args) {
    // -y overwrites existing outputs, -nostdin stops ffmpeg from reading the terminal, and the log
    // level keeps stderr down to errors for the failure message.
    std::vector<std::string> all = {"-hide_banner", "-loglevel", "error", "-y", "-nostdin"};
    all.insert(all.end(), args.begin(), args.end());
    auto r = run("ffmpeg", all);
    EXPECT_EQ(r.exitCode, 0) << "ffmpeg failed: " << r.err;
    return r.exitCode == 0;
}

std::filesystem::path builtProgram(const std::string& name) {
    return std::filesystem::path(OMM_BIN_DIR) / name;
}

std::vector<unsigned char> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace omm::test
