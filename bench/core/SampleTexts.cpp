// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleTexts.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

// The word pools are built when the program starts, so sampleTexts must not be called from another
// file's global initializer: the lists might still be empty then.
const QStringList asciiWords = {
    "the",    "server", "returned", "an",     "error",   "while", "loading", "config",
    "user",   "id",     "request",  "failed", "retry",   "after", "timeout", "value",
    "return", "const",  "auto",     "https",  "meeting", "notes", "invoice", "total",
    "build",  "passed", "deploy",   "branch", "main",    "fix",   "null",    "pointer"};
const QStringList typographicWords = {"“quoted”", "it’s", "—", "café", "naïve", "Zürich",
                                      "résumé",   "…",    "•", "São",  "Ærø",   "déjà"};
const QStringList otherScriptWords = {"привет", "мир",  "сервер", "ошибка", "東京", "会議",
                                      "資料",   "確認", "タワー", "Ελλάδα", "ΣΟΦΙΑ"};
const QStringList emoji = {"👍", "🎉", "😀", "🇫🇷", "👨‍👩‍👧", "✅"};

// Each position draws from `extra` about once in `extraOneIn`, otherwise from the ASCII words.
// With 5 and 20 words, about four come from `extra`.
QString sentence(QRandomGenerator& random, int words, const QStringList& extra, int extraOneIn)
{
    QStringList parts;
    for (int i = 0; i < words; ++i) {
        // An empty `extra` ends the test before a number is drawn, so the divisor passed with it
        // has no effect.
        const bool useExtra = !extra.isEmpty() && random.bounded(extraOneIn) == 0;
        const QStringList& pool = useExtra ? extra : asciiWords;
        // A copy, so that capitalizing its first letter leaves the shared pool as it was.
        QString word = pool[random.bounded(pool.size())];
        if (random.bounded(8) == 0) {
            word[0] = word[0].toUpper();
        }
        parts.append(word);
    }
    return parts.join(u' ');
}

} // namespace

QList<QString> sampleTexts(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<QString> texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Shares out of 100: 55 plain sentences, 15 URLs, 15 typographic, 10 in other scripts and
        // 5 with emoji.
        const int kind = int(random.bounded(100));
        // From 3 to 42 words. It is drawn for URLs too, which ignore it. Adding, removing or
        // moving a draw changes the texts that follow for the same seed.
        const int words = 3 + int(random.bounded(40));
        if (kind < 55) {
            texts.append(sentence(random, words, {}, 1));
        } else if (kind < 70) {
            texts.append(QStringLiteral("https://example.com/%1/%2?id=%3")
                             .arg(asciiWords[random.bounded(asciiWords.size())],
                                  asciiWords[random.bounded(asciiWords.size())])
                             .arg(random.generate()));
        } else if (kind < 85) {
            texts.append(sentence(random, words, typographicWords, 5));
        } else if (kind < 95) {
            texts.append(sentence(random, words, otherScriptWords, 2));
        } else {
            texts.append(sentence(random, words, emoji, 6));
        }
    }
    return texts;
}
