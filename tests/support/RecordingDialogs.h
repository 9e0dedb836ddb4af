// Dialogs for tests: keeps every box's title and text, answers the input box
// from a script and records text drags instead of running them.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "core/Dialogs.h"

struct RecordedMessage {
    QString Title;
    QString Text;
    QString ActivityText;  // what the watched label showed behind the box
};

class RecordingDialogs : public Dialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override
    {
        Messages.push_back(
            {title, text, ActivityText != nullptr ? ActivityText->text() : QString()});
    }
    QString AskText(const QString& title, const QString& prompt) override
    {
        Questions.push_back({title, prompt, QString()});
        if (Answers.empty())
            return QString();
        QString answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void BeginTextDrag(QObject*, const QString& text) override { Drags.push_back(text); }

    // Texts of all boxes shown so far.
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& message : Messages)
            texts << message.Text;
        return texts;
    }

    // When set, each box records this label's text as it was shown.
    const QLabel* ActivityText = nullptr;
    std::vector<RecordedMessage> Messages;
    std::vector<RecordedMessage> Questions;
    std::deque<QString> Answers;
    QStringList Drags;
};
