// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppActivationManager.h"
#include "platform/ActivationPolicy.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

// Checks that a requested activation policy is set later, from the event loop, and not inside the
// call to apply. Each test makes its own policy, queues requests and then lets events run.
class TestAppActivationManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeWaitsForTheEventLoop()
    {
        ActivationPolicy policy;
        QSignalSpy changed(&policy, &ActivationPolicy::policyChanged);

        AppActivationManager::apply(policy, false);
        QCOMPARE(policy.policy(), ActivationPolicy::Policy::regular);
        // Runs the event loop until the value matches or the wait times out.
        QTRY_COMPARE(policy.policy(), ActivationPolicy::Policy::accessory);

        AppActivationManager::apply(policy, true);
        QCOMPARE(policy.policy(), ActivationPolicy::Policy::accessory);
        QTRY_COMPARE(policy.policy(), ActivationPolicy::Policy::regular);
        QCOMPARE(changed.size(), 2);
    }

    void requestsApplyInOrder()
    {
        ActivationPolicy policy;
        AppActivationManager::apply(policy, false);
        AppActivationManager::apply(policy, true);
        AppActivationManager::apply(policy, false);
        // One pass delivers all three requests, and the last one must win.
        QCoreApplication::processEvents();
        QCOMPARE(policy.policy(), ActivationPolicy::Policy::accessory);
    }

    void pendingChangeDiesWithThePolicy()
    {
        auto policy = std::make_unique<ActivationPolicy>();
        AppActivationManager::apply(*policy, false);
        policy.reset();
        // Nothing is compared: the test passes if delivering events does not touch the destroyed
        // policy.
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestAppActivationManager)
#include "tst_AppActivationManager.moc"
