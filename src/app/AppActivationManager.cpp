// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppActivationManager.h"

#include "platform/ActivationPolicy.h"

#include <QMetaObject>

namespace AppActivationManager {

// Turns the flag into a policy and posts setPolicy with the policy object as context, so
// destroying that object first drops the pending call.
void apply(ActivationPolicy& policy, bool showDockIcon)
{
    const auto wanted =
        showDockIcon ? ActivationPolicy::Policy::regular : ActivationPolicy::Policy::accessory;
    QMetaObject::invokeMethod(
        &policy, [&policy, wanted] { policy.setPolicy(wanted); }, Qt::QueuedConnection);
}

} // namespace AppActivationManager
