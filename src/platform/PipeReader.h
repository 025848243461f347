#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>

// Reads a pipe to its end without ever blocking: what another application
// sends us through it, bounded in size and given up when the writer stalls.
// Owns and closes the file descriptor.
class PipeReader final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        complete,
        tooLarge,
        stalled,
        failed
    };

    PipeReader(int fd, qsizetype maximumBytes, std::chrono::milliseconds stallTimeout,
               QObject* parent = nullptr);
    ~PipeReader() override;

    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

Q_SIGNALS:
    // Emitted once; the reader has closed its pipe by then.
    void finished(PipeReader::Outcome outcome, const QByteArray& data);

private:
    void readAvailable();
    void finish(Outcome outcome);
    void closePipe();

    int m_fd;
    qsizetype m_maximumBytes;
    QByteArray m_data;
    QSocketNotifier m_notifier;
    QTimer m_stallTimer;
};
