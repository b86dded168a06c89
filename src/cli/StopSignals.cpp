/*
 * Turns SIGINT and SIGTERM into Qt signals through a file-scope pipe. The handler writes the
 * signal number as one byte, and a socket notifier on the read end drains the pipe in the event
 * loop.
 */
#include "StopSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onStopSignal(int signalNumber) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent) {
    if (::pipe(signalPipe) != 0)
        return;
    // Non-blocking ends: a full pipe drops the byte instead of blocking the handler, and
    // readPipe's loop ends once the pipe is empty. Close-on-exec keeps child processes from
    // inheriting the ends.
    for (const int fd : signalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    setHandler(onStopSignal);
}

StopSignals::~StopSignals() {
    if (!m_notifier)
        return;
    // Default handlers come back before the pipe closes, so a late signal never writes to a closed
    // descriptor.
    setHandler(SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void StopSignals::readPipe() {
    char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) {
        // Each byte is one delivered signal, so two quick Ctrl-C presses emit received twice.
        for (ssize_t i = 0; i < n; ++i)
            emit received(int(bytes[i]));
    }
}
