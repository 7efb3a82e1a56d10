/*
 * Gives numeric ids to the desktop shell's own texts in the language module and turns an id into a
 * QString through the services' string loader. The ids are only keys for LoadResString; nothing
 * here depends on their order or spacing.
 */
#pragma once

#include <QString>

#include "base/Services.h"

// Numbers of the desktop shell's own texts in the language module.
enum ShellText : unsigned {
    IDS_EXTENDED_ACCESS_START = 21570,
    IDS_NORMAL_ACCESS_START = 21571,
    IDS_CONNECT_FAILED = 21581,
    IDS_PASSWORD_CHANGED = 21596,
    IDS_EXTENDED_ACCESS = 21601,
    IDS_NORMAL_ACCESS = 21602,
    IDS_VERSION = 21217,
    IDS_TYPE = 21218,
    IDS_NOTICE_SECOND_BRAND = 21220,
    IDS_NOTICE_FIRST_BRAND = 21222,
    IDS_ACCESS_CAPTION = 23400,
    IDS_ACCESS_PROMPT = 23401,
    IDS_ACCESS_NORMAL_BUTTON = 23402,
    IDS_ACCESS_EXTENDED_BUTTON = 23403,
    IDS_PASSWORD_CAPTION = 23404,
    IDS_PASSWORD_PROMPT = 23405,
    IDS_PASSWORD_LABEL = 23406,
    IDS_CHANGE_PASSWORD_CAPTION = 23407,
    IDS_CURRENT_PASSWORD = 23408,
    IDS_NEW_PASSWORD = 23409,
    IDS_REPEAT_PASSWORD = 23410,
    IDS_LEGAL_NOTICE = 23411,
    IDS_ABOUT_CAPTION = 23412,
    IDS_TRANSFER_START = 23413,
    IDS_PANE_MESSAGE = 23414,
    IDS_PANE_ACCESS = 23415,
    IDS_PROGRESS_NAME = 23416,
    IDS_SPLASH_NAME = 23417,
};

// A numbered text of the module as a QString.
inline QString ModuleString(const CServices& services, unsigned id)
{
    // The loaded std::string is converted by QString::fromStdString, so it is read as UTF-8.
    return QString::fromStdString(services.LoadResString(id));
}
