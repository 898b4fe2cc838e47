#pragma once
// An error about one file: the file's name and the reason are kept apart, so a caller
// that prints "omm: FILE: reason" or shows the file in a list never has to take a
// message apart to find the name.

#include <stdexcept>
#include <string>

class TFileError : public std::runtime_error {
public:
    TFileError(std::string File, std::string Reason)
        : std::runtime_error(File.empty() ? Reason : File + ": " + Reason), File(std::move(File)),
          Reason(std::move(Reason)) {}

    std::string File;
    std::string Reason;
};
