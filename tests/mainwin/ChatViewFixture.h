// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "protocol/ProtocolFixture.h"

#include "chat/ChatSlots.h"
#include "chat/TaskWindows.h"
#include "chat/VexRichText.h"
#include "core/chat/TaskTable.h"
#include "mainwin/MainMdi.h"
#include "options/aOptionen.h"
#include "platform/FileDialogs.h"
#include "platform/Printer.h"

#include <QPrinter>
#include <QWidget>

#include <memory>
#include <vector>

// A started program with chat windows stood in for by plain widgets holding a text view,
// registered in the window table and the slots like the real ones. File and printer dialogs
// are answered from the test and recorded.
class ChatViewFixture : public ProtocolFixture
{
protected:
    void SetUp() override
    {
        ProtocolFixture::SetUp();
        ASSERT_TRUE(prog().mainMdi().MDIForm_Load());
        // Lines are compared without time stamps.
        prog().consoleState().TimeStamp = false;
        m_boxes.clear();
        FileDialogs::setHandler([this](const FileDialogs::Request &request) {
            m_fileRequests.push_back(request);
            return m_fileAnswer;
        });
        Printer::setHandler([this]() -> std::unique_ptr<QPagedPaintDevice> {
            ++m_printerRequests;
            return m_pdfPath.isEmpty() ? nullptr : Printer::pdfPrinter(m_pdfPath);
        });
    }

    void TearDown() override
    {
        FileDialogs::setHandler({});
        Printer::setHandler({});
        m_windows.clear();
        ProtocolFixture::TearDown();
    }

    MainMdi &main() { return prog().mainMdi(); }

    ChatSlot &slotOf(int wTyp, int index)
    {
        ChatSlots &table = prog().chatSlots();
        return wTyp == TaskChannel ? table.ChannelSlot[size_t(index)] : table.DialogSlot[size_t(index)];
    }

    // Opens a channel (kind 1) or dialog (kind 2) window and makes it the active task.
    VexRichText *openChat(int wTyp, int index, const QString &name)
    {
        auto window = std::make_unique<QWidget>();
        auto *view = new VexRichText(window.get(), &prog().session());
        ChatSlot &slot = slotOf(wTyp, index);
        slot.Busy = true;
        slot.Name = name;
        prog().tasks().AddTaskEntry(1, wTyp, name, wTyp, index);
        prog().taskWindows().setWindow(wTyp, index, window.get());
        window->show();
        m_windows.push_back(std::move(window));
        activate(wTyp, index);
        return view;
    }

    void activate(int wTyp, int index) { main().w = qint16(prog().tasks().FindTaskByIndex(wTyp, index)); }

    std::vector<std::unique_ptr<QWidget>> m_windows;
    std::vector<FileDialogs::Request> m_fileRequests;
    FileDialogs::Answer m_fileAnswer;
    QString m_pdfPath;
    int m_printerRequests = 0;
};
