#pragma once
// Dialogs for tests: every message and question is recorded in order, and answers come
// from queues the test fills beforehand. An empty queue answers No to a question and
// "cancelled" to every other dialog.

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Dialogs.h"

class ScriptedDialogs : public Dialogs {
public:
    struct FileRequest {
        QString filter;
        QString defaultExt;  // empty for open dialogs
        QString defaultName;
    };

    ScriptedDialogs() = default;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    // Uninstalls itself if still installed, so no test leaves a dangling fake behind.
    ~ScriptedDialogs() override;

    void Message(const QString& text) override;
    bool Question(const QString& text, const QString& caption) override;
    std::optional<QString> SaveFileName(const QString& filter, const QString& defaultExt,
                                        const QString& defaultName) override;
    std::optional<QString> OpenFileName(const QString& filter) override;
    std::optional<TColor> Color(TColor initial) override;
    std::optional<TFont> Font(const TFont& initial) override;

    // Answers, used first in, first out. nullopt queues an explicit cancel.
    void AnswerQuestion(bool yes) { questionAnswers_.push_back(yes); }
    void AnswerSaveFileName(std::optional<QString> name) { saveAnswers_.push_back(std::move(name)); }
    void AnswerOpenFileName(std::optional<QString> name) { openAnswers_.push_back(std::move(name)); }
    void AnswerColor(std::optional<TColor> color) { colorAnswers_.push_back(color); }
    void AnswerFont(std::optional<TFont> font) { fontAnswers_.push_back(std::move(font)); }
    // Runs action once, while the next dialog or message of any kind is up, before it
    // answers: what a teacher or a hot key might do while a real dialog's event loop
    // runs (the surface closed under the dialog, say).
    void WhileNextDialogIsUp(std::function<void()> action) { whileUp_ = std::move(action); }
    // True when every queued answer has been taken.
    bool AllAnswersUsed() const;

    // What was shown, in order.
    const QStringList& Messages() const { return messages_; }
    const QStringList& Questions() const { return questions_; }
    const QStringList& QuestionCaptions() const { return questionCaptions_; }
    const std::vector<FileRequest>& SaveRequests() const { return saveRequests_; }
    const std::vector<FileRequest>& OpenRequests() const { return openRequests_; }
    const std::vector<TColor>& ColorRequests() const { return colorRequests_; }
    const std::vector<TFont>& FontRequests() const { return fontRequests_; }
    // Every dialog in the order shown, as "Message: text", "Question: text",
    // "SaveFileName: defaultName", "OpenFileName: filter", "Color", "Font": for tests
    // that care how messages and dialogs interleave.
    const QStringList& Log() const { return log_; }
    void ClearRecords();

private:
    void RunWhileUp();

    std::function<void()> whileUp_;
    std::deque<bool> questionAnswers_;
    std::deque<std::optional<QString>> saveAnswers_;
    std::deque<std::optional<QString>> openAnswers_;
    std::deque<std::optional<TColor>> colorAnswers_;
    std::deque<std::optional<TFont>> fontAnswers_;

    QStringList messages_;
    QStringList questions_;
    QStringList questionCaptions_;
    std::vector<FileRequest> saveRequests_;
    std::vector<FileRequest> openRequests_;
    std::vector<TColor> colorRequests_;
    std::vector<TFont> fontRequests_;
    QStringList log_;
};
