// Dialogs for tests: keeps every box's title and text, answers the input box
// from a script and records text drags instead of running them.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "core/Dialogs.h"

struct RecordedMessage {
    QString Title;
    QString Text;
};

class RecordingDialogs : public Dialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override
    {
        Messages.push_back({title, text});
    }
    QString AskText(const QString& title, const QString& prompt) override
    {
        Questions.push_back({title, prompt});
        if (Answers.empty())
            return QString();
        QString answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void BeginTextDrag(QWidget*, const QString& text) override { Drags.push_back(text); }

    // Texts of all boxes shown so far.
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& message : Messages)
            texts << message.Text;
        return texts;
    }

    std::vector<RecordedMessage> Messages;
    std::vector<RecordedMessage> Questions;
    std::deque<QString> Answers;
    QStringList Drags;
};
