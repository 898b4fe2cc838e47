// ScriptBuild CHANNEL SCRIPT: compiles an OFlash script into the courseware NAME.owf
// beside it.
//
// CHANNEL is the decimal id of the message channel of the program that started us
// (platform/channel/MessageChannel.h); 0 means none, and the messages go to standard
// output instead. Every message is one record: code 0 information, 2 an error (shown as
// information), 1 a warning, -2 a moment to repaint, and always last -1 with the result.
// Exit status 0 only when the courseware was written, 1 when it was not, 2 for bad
// arguments.

#include "ScriptCompiler.h"
#include "container/uGbkText.h"
#include "oflash/OwfFormat.h"
#include "platform/channel/MessageChannel.h"

#include <QCoreApplication>
#include <QString>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

enum class TCode : int32_t { Info = 0, Warning = 1, Error = 2, Refresh = -2, End = -1 };

// The temporary courseware being written, removed when we are told to end: a stopped
// compile leaves nothing behind.
char TemporaryFile[4096];
volatile std::sig_atomic_t HaveTemporaryFile = 0;

extern "C" void OnTerminate(int Signal) {
    if (HaveTemporaryFile)
        ::unlink(TemporaryFile);
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

void RememberTemporaryFile(const std::string& Path) {
    HaveTemporaryFile = 0;
    if (Path.empty() || Path.size() >= sizeof TemporaryFile)
        return;
    std::memcpy(TemporaryFile, Path.c_str(), Path.size() + 1);
    HaveTemporaryFile = 1;
}

class TOutput : public scriptbuild::TMessageSink {
public:
    explicit TOutput(channel::TChannelClient* Channel) : Channel_(Channel) {}

    void Info(const std::string& Text) override { Send(TCode::Info, Text); }
    void Warning(const std::string& Text) override { Send(TCode::Warning, Text); }
    void Error(const std::string& Text) override { Send(TCode::Error, Text); }
    void Refresh() override { Send(TCode::Refresh, {}); }
    void End(const std::string& Text) { Send(TCode::End, Text); }

private:
    void Send(TCode Code, const std::string& Text) {
        if (!Channel_) {
            if (Code == TCode::Refresh)
                return;
            const char* Prefix = Code == TCode::Warning ? "warning: "
                                 : Code == TCode::Error ? "error: "
                                                        : "";
            std::cout << Prefix << Text << std::endl;
            return;
        }
        // File names need not be UTF-8; a record's text always is GBK.
        const std::string Clean =
            QString::fromUtf8(Text.data(), qsizetype(Text.size())).toStdString();
        Channel_->Send(int32_t(Code), TruncateGbk(Utf8ToGbk(Clean), channel::MaxTextSize));
    }

    channel::TChannelClient* Channel_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    for (const int S : {SIGTERM, SIGINT, SIGHUP})
        std::signal(S, OnTerminate);
    av_log_set_level(AV_LOG_QUIET);

    uint64_t Id = 0;
    if (argc != 3 || !channel::ParseChannelId(argv[1], Id) || argv[2][0] == '\0') {
        std::cerr << "usage: ScriptBuild CHANNEL SCRIPT.os   (CHANNEL: a decimal channel id, "
                     "0 for messages on standard output)\n";
        return 2;
    }
    const std::string Script = argv[2];

    channel::TChannelClient Channel;
    if (Id != 0) {
        std::string Error;
        if (!Channel.Connect(Id, 10000, Error)) {
            std::cerr << "ScriptBuild: " << Error << "\n";
            return 1;
        }
    }
    TOutput Output(Id != 0 ? &Channel : nullptr);
    scriptbuild::TCompileSummary Summary;
    const std::string Name = std::filesystem::path(Script).filename().string();
    try {
        scriptbuild::TCompileOptions Options;
        Options.OnTemporaryFile = RememberTemporaryFile;
        Summary = scriptbuild::CompileScript(Script, Output, Options);
    } catch (const std::exception& E) {
        Output.Error(Name + ": " + E.what());
        Summary.Written = false;
        ++Summary.Errors;
    }
    const std::string Owf = std::filesystem::path(CoursewareFileNameOf(Script)).filename().string();
    if (Summary.Written)
        Output.End("Compiled " + Name + " into " + Owf + ": " + std::to_string(Summary.Blocks) +
                   " frame blocks, " + std::to_string(Summary.Resources) + " resources, " +
                   std::to_string(Summary.FileSize) + " bytes" +
                   (Summary.Warnings ? ", " + std::to_string(Summary.Warnings) + " warnings" : ""));
    else
        Output.End(Name + " was not compiled: " + std::to_string(Summary.Errors) +
                   (Summary.Errors == 1 ? " error" : " errors"));
    Channel.Disconnect();
    return Summary.Written ? 0 : 1;
}
