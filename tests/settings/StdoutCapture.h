// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// Sends everything written to the standard output into a temporary file until
// finish() (or destruction) puts the real standard output back.
class StdoutCapture
{
    Q_DISABLE_COPY_MOVE(StdoutCapture)

public:
    StdoutCapture()
    {
        std::fflush(stdout);
        if (m_file.open()) {
            m_savedFd = ::dup(STDOUT_FILENO);
            ::dup2(m_file.handle(), STDOUT_FILENO);
        }
    }

    ~StdoutCapture() { restore(); }

    // What was written while capturing.
    QString finish()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_savedFd < 0) {
            return;
        }
        std::fflush(stdout);
        ::dup2(m_savedFd, STDOUT_FILENO);
        ::close(m_savedFd);
        m_savedFd = -1;
    }

    QTemporaryFile m_file;
    int m_savedFd = -1;
};
