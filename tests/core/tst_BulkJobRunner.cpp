// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStorageEngine.h"
#include "ManualClock.h"
#include "StdoutCapture.h"
#include "core/BulkJobRunner.h"

#include <QSignalSpy>
#include <QTest>
#include <new>

// Runs jobs through a BulkJobRunner on a fake engine and checks how they end, in which order
// waiting steps follow them, and what is printed when the worker connection is refused. run()
// takes a job and a callback for its outcome. The callbacks arrive through the event loop, so the
// tests wait with the QTRY macros before they look at results.
class TestBulkJobRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aThrowingJobFailsAlone_data();
    void aThrowingJobFailsAlone();
    void stepsAskedForDuringJobsRunAfterThem();
    void aConnectionThatCannotBeOpenedIsSaidOnce();
};

void TestBulkJobRunner::aThrowingJobFailsAlone_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("failure");

    // bad_alloc is shown as a fixed sentence, while another exception is shown with its own what()
    // text.
    QTest::newRow("out of memory") << 0 << "Not enough memory.";
    QTest::newRow("any other exception") << 1 << "the disk caught fire";
}

// A job that runs out of memory, copying a long text for instance, ends as
// a failed job with its banner, not as the end of the process.
void TestBulkJobRunner::aThrowingJobFailsAlone()
{
    QFETCH(int, kind);
    QFETCH(QString, failure);

    ManualClock clock(0);
    FakeStorageEngine engine(clock);
    BulkJobRunner runner(engine);
    std::optional<BulkOutcome> outcome;
    runner.run(
        [kind](ClipboardStorageEngine&) -> BulkOutcome {
            if (kind == 0) {
                throw std::bad_alloc();
            }
            throw std::runtime_error("the disk caught fire");
        },
        [&](const BulkOutcome& finished) { outcome = finished; });

    QTRY_VERIFY(outcome);
    QCOMPARE(outcome->failure, std::optional<QString>(failure));
    // What the job changed is not known: the history is read again.
    QVERIFY(outcome->changedHistory);
    QVERIFY(outcome->change.needsFullReload);
    // A throw must not leave the runner marked as busy, or steps that wait for it would never get
    // their turn.
    QVERIFY(!runner.isRunning());
}

void TestBulkJobRunner::stepsAskedForDuringJobsRunAfterThem()
{
    ManualClock clock(0);
    FakeStorageEngine engine(clock);
    BulkJobRunner runner(engine);
    QSignalSpy running(&runner, &BulkJobRunner::runningChanged);
    QStringList log;
    // name is captured by value because the callback runs after this lambda has returned.
    const auto job = [&](const QString& name) {
        runner.run([](ClipboardStorageEngine&) { return BulkOutcome{}; },
                   [&log, name](const BulkOutcome&) { log.append(name); });
    };

    // Nothing runs yet, so the step is carried out within the call.
    runner.whenIdle([&] { log.append(QStringLiteral("at once")); });
    job(QStringLiteral("first job"));
    runner.whenIdle([&] {
        log.append(QStringLiteral("delete"));
        // A step may start a job; the steps after it wait for that one too.
        job(QStringLiteral("job of a step"));
    });
    runner.whenIdle([&] { log.append(QStringLiteral("mask")); });
    job(QStringLiteral("second job"));
    // No event loop has turned since the jobs were started, so not even the first one has reported
    // back.
    QCOMPARE(log, QStringList{"at once"});

    QTRY_VERIFY(!runner.isRunning());
    // "second job" was asked for after "delete" and "mask" but comes before them: steps wait until
    // no job is left. "mask" then waits again, for the job that "delete" started.
    QCOMPARE(log, (QStringList{"at once", "first job", "second job", "delete", "job of a step",
                               "mask"}));
    // One change to true and one to false: the runner does not look idle between the jobs, nor
    // before the job of the step.
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.last().first().toBool(), false);
}

void TestBulkJobRunner::aConnectionThatCannotBeOpenedIsSaidOnce()
{
    ManualClock clock(0);
    FakeStorageEngine engine(clock);
    engine.failOn(FakeStorageEngine::Operation::openWorkerConnection,
                  QStringLiteral("unable to open database file"));
    BulkJobRunner runner(engine);
    StdoutCapture capture;
    int finished = 0;
    // Two jobs, since a single one could not show that the message is not repeated.
    for (int i = 0; i < 2; ++i) {
        runner.run([](ClipboardStorageEngine&) { return BulkOutcome{}; },
                   [&](const BulkOutcome&) { ++finished; });
    }
    QTRY_COMPARE(finished, 2);
    QCOMPARE(capture.finish(),
             QStringLiteral("[Wrenfold] Could not open a second connection to the history, so "
                            "long jobs run on the window's thread: unable to open database "
                            "file\n"));
    // Both jobs finished although there is no worker.
    QVERIFY(!runner.hasWorker());
}

QTEST_GUILESS_MAIN(TestBulkJobRunner)
#include "tst_BulkJobRunner.moc"
