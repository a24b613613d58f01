/*
 * Plays the user's part in tests. Each dialog first records its request, then runs the pending
 * action and only then takes an answer from its queue; Message needs none. An action can therefore
 * still queue the answer for the dialog it interrupts, and dialogs it opens are logged after that
 * one.
 */
#include "platform/ScriptedDialogs.h"

#include <utility>

namespace {
template <typename T>
T Take(std::deque<T>& queue, T whenEmpty) {
    if (queue.empty()) return whenEmpty;
    // Copied before the pop, which destroys the element that front() refers to.
    const T answer = queue.front();
    queue.pop_front();
    return answer;
}
}  // namespace

ScriptedDialogs::~ScriptedDialogs() {
    // Only when this object is still the current one, so that dialogs installed later stay in
    // place.
    if (&Dialogs::Current() == this) Dialogs::Install(nullptr);
}

void ScriptedDialogs::RunWhileUp() {
    // Taken first: the action may show a dialog itself.
    if (auto action = std::exchange(whileUp_, nullptr)) action();
}

void ScriptedDialogs::Message(const QString& text) {
    messages_.append(text);
    log_.append(QStringLiteral("Message: ") + text);
    RunWhileUp();
}

bool ScriptedDialogs::Question(const QString& text, const QString& caption) {
    questions_.append(text);
    questionCaptions_.append(caption);
    log_.append(QStringLiteral("Question: ") + text);
    RunWhileUp();
    // A question asked by the action is answered first: with yes and no queued, the inner one gets
    // yes and this one no.
    return Take(questionAnswers_, false);
}

std::optional<QString> ScriptedDialogs::SaveFileName(const QString& filter, const QString& defaultExt,
                                                     const QString& defaultName) {
    saveRequests_.push_back({filter, defaultExt, defaultName});
    log_.append(QStringLiteral("SaveFileName: ") + defaultName);
    RunWhileUp();
    // An empty queue and a queued cancel look alike to the caller; AllAnswersUsed shows whether
    // queued answers remain.
    return Take<std::optional<QString>>(saveAnswers_, std::nullopt);
}

std::optional<QString> ScriptedDialogs::OpenFileName(const QString& filter) {
    openRequests_.push_back({filter, QString(), QString()});
    log_.append(QStringLiteral("OpenFileName: ") + filter);
    RunWhileUp();
    return Take<std::optional<QString>>(openAnswers_, std::nullopt);
}

std::optional<TColor> ScriptedDialogs::Color(TColor initial) {
    colorRequests_.push_back(initial);
    log_.append(QStringLiteral("Color"));
    RunWhileUp();
    return Take<std::optional<TColor>>(colorAnswers_, std::nullopt);
}

std::optional<TFont> ScriptedDialogs::Font(const TFont& initial) {
    fontRequests_.push_back(initial);
    log_.append(QStringLiteral("Font"));
    RunWhileUp();
    return Take<std::optional<TFont>>(fontAnswers_, std::nullopt);
}

bool ScriptedDialogs::AllAnswersUsed() const {
    return questionAnswers_.empty() && saveAnswers_.empty() && openAnswers_.empty() &&
           colorAnswers_.empty() && fontAnswers_.empty();
}

// Forgets only what was shown; queued answers and a pending action stay in force.
void ScriptedDialogs::ClearRecords() {
    messages_.clear();
    questions_.clear();
    questionCaptions_.clear();
    saveRequests_.clear();
    openRequests_.clear();
    colorRequests_.clear();
    fontRequests_.clear();
    log_.clear();
}
