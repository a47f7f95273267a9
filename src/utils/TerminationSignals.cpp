/*
 * Carries termination signals from the handler to Qt's event loop. The constructor installs the
 * handler and a notifier on the read end, the handler sends the signal number as one byte, and
 * readSignal() emits it. The descriptors are globals because a signal handler has no object to
 * reach.
 */
#include "TerminationSignals.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The write end for the handler, the read end for the notifier; -1 while no watcher owns the signals.
volatile sig_atomic_t g_writeFd = -1;
int g_readFd = -1;

extern "C" void onTerminationSignal(int number) {
    const int fd = g_writeFd;
    if (fd < 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing to do when the pipe is full: a request is already waiting.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
    // A second watcher stays without a notifier, so its destructor leaves the first one's signals
    // alone.
    if (g_writeFd >= 0)
        return;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return;
    g_readFd = fds[0];
    // Stored before the handlers go in, so the first signal already finds a descriptor.
    g_writeFd = fds[1];
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    m_notifier = std::make_unique<QSocketNotifier>(g_readFd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
#endif
}

TerminationSignals::~TerminationSignals() {
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    m_notifier.reset();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Handlers go first, then the descriptor is withdrawn and closed, so no later signal writes to
    // a closed one.
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
#endif
}

void TerminationSignals::readSignal() {
#ifdef Q_OS_UNIX
    unsigned char byte = 0;
    // The socket is non-blocking, so the loop ends once it is drained.
    while (::read(g_readFd, &byte, 1) == 1)
        emit requested(int(byte));
#endif
}
