// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/ConfirmationPrompter.h"

// The real prompter: a modal QMessageBox whose title stays visible in the
// body, since window managers may hide a dialog's caption.
class MessageBoxPrompter final : public ConfirmationPrompter
{
public:
    bool confirm(QWidget* parent, const Confirmation& question) override;
};
