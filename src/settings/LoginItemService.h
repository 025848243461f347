// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Registers the program to start with the user's session.
class LoginItemService
{
public:
    virtual ~LoginItemService() = default;
    // Each returns an empty string on success, else a description of the failure.
    virtual QString registerLoginItem() = 0;
    virtual QString unregisterLoginItem() = 0;
};
