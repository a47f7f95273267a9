/*
 * Obtains a password from the environment or, failing that, from the controlling terminal, whose
 * settings are saved, changed for the typing and then restored.
 */
#include "PasswordPrompt.h"

#include <QByteArray>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

std::optional<QString> PasswordPrompt::read(const QString& user) {
    // A variable that is set but empty still counts, and no prompt appears.
    if (qEnvironmentVariableIsSet(EnvironmentVariable))
        return qEnvironmentVariable(EnvironmentVariable);
    return readFromTerminal(user);
}

std::optional<QString> PasswordPrompt::readFromTerminal(const QString& user) {
    // Opening /dev/tty keeps the prompt working, and out of the JSON, when stdin or stdout is
    // redirected.
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return std::nullopt;
    const int fd = fileno(tty);
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) {
        std::fclose(tty);
        return std::nullopt;
    }
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    // With ECHO off, ECHONL still shows the newline when Enter is pressed.
    silent.c_lflag |= ECHONL;
    std::fprintf(tty, "Password for %s: ", user.toLocal8Bit().constData());
    std::fflush(tty);
    tcsetattr(fd, TCSAFLUSH, &silent);

    QByteArray line;
    for (int c = std::fgetc(tty); c != EOF && c != '\n' && line.size() < 4096; c = std::fgetc(tty))
        line.append(char(c));
    tcsetattr(fd, TCSAFLUSH, &saved);
    std::fclose(tty);
    if (line.endsWith('\r'))
        line.chop(1);
    const QString password = QString::fromLocal8Bit(line);
    line.fill('\0');
    return password;
}
