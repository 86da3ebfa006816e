// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/SessionUi.h"

#include <deque>
#include <vector>

// Answers boxes without showing them: each box is recorded, then answered from a queue of answers
// (OK / the first button when the queue is empty, with the offered text).
class BoxAnswers
{
protected:
    // Queue the answer to the next box.
    void answerNext(const MsgResult &result) { m_answers.push_back(result); }
    void answerText(const QString &text) { answerNext({0, true, text}); }

    MsgResult answerBox(const MsgRequest &request)
    {
        m_boxes.push_back(request);
        if (m_answers.empty()) {
            const int first = request.bar == BarOkCancel      ? BtnOk
                              : request.bar == BarOk          ? BtnOkOnly
                              : request.bar == BarYesNoCancel ? BtnYes3
                                                              : BtnYes;
            return MsgResult{first, true, request.defaultText};
        }
        MsgResult r = m_answers.front();
        m_answers.pop_front();
        return r;
    }

    std::vector<MsgRequest> m_boxes;
    std::deque<MsgResult> m_answers;
};
