#pragma once
// The one error family of the engine. An error is about one file: the file's name, the
// reason and the kind are kept apart as data, so a caller that prints "omm: FILE:
// reason", shows the file in a list or chooses a message box never has to take a message
// apart to find the name.

#include <stdexcept>
#include <string>

// What went wrong, for callers that react differently (a message box or a warning line,
// an exit status).
enum class TErrorKind {
    Input,    // a source or resource that cannot be read or is not what it claims
    Output,   // a result that cannot be written
    Settings, // a setting or an option out of its range
    Busy,     // another run holds what this one needs
    Internal, // a fault of the program itself
};

class TFileError : public std::runtime_error {
public:
    TFileError(std::string File, std::string Reason, TErrorKind Kind = TErrorKind::Input)
        : std::runtime_error(File.empty() ? Reason : File + ": " + Reason), File(std::move(File)),
          Reason(std::move(Reason)), Kind(Kind) {}
    // An error whose text already says everything (the file is named in it or unknown).
    explicit TFileError(const std::string& Reason)
        : TFileError(std::string(), Reason, TErrorKind::Input) {}
    explicit TFileError(const char* Reason) : TFileError(std::string(Reason)) {}

    std::string File;
    std::string Reason;
    TErrorKind Kind;
};
