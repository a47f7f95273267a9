#pragma once

#include <QString>
#include <optional>

// The password for a login: from the environment variable AMFCALL_PASSWORD, or typed on the terminal
// with echo off. Never from the command line, where other users could read it.
class PasswordPrompt {
public:
    PasswordPrompt() = delete;

    static constexpr char EnvironmentVariable[] = "AMFCALL_PASSWORD";

    // Empty when neither the variable nor a terminal gives one.
    static std::optional<QString> read(const QString& user);

private:
    static std::optional<QString> readFromTerminal(const QString& user);
};
