// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateXServer.h"

#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer::PrivateXServer()
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(pipeEnds[0]);
        const std::string descriptor = std::to_string(pipeEnds[1]);
        // Without -noreset the server starts afresh whenever its last client
        // leaves, refusing connections meanwhile: a test's own connections
        // come and go.
        ::execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "640x480x24",
                 "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (m_pid < 0) {
        ::close(pipeEnds[0]);
        return;
    }
    // Xvfb writes its display number and a line feed once it accepts clients.
    std::string number;
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(pipeEnds[0]);
    if (!number.empty()) {
        m_display = QStringLiteral(":") + QString::fromStdString(number);
        qputenv("DISPLAY", m_display.toLocal8Bit());
    }
}

PrivateXServer::~PrivateXServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}
