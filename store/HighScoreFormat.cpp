#include "HighScoreFormat.h"

#include "Conversions.h"
#include "TextDecoding.h"

#include <cmath>
#include <optional>

namespace {

// Above this a score no longer prints as plain digits, so it cannot be ours.
constexpr double ScoreLimit = 1e15;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a file, read one after the other.
class FieldReader {
public:
    explicit FieldReader(QByteArrayView bytes) : rest(bytes)
    {
        // Editors like to put a byte-order mark in front of the first quote.
        if (rest.startsWith("\xEF\xBB\xBF"))
            rest = rest.sliced(3);
    }

    // The next field, or nothing once the bytes are used up.
    std::optional<QByteArrayView> Next()
    {
        skipBlanks();
        if (rest.empty())
            return std::nullopt;
        QByteArrayView field = rest.front() == '"' ? quoted() : unquoted();
        skipSeparator();
        return field;
    }

private:
    // Up to the next quote, commas and line ends included. What follows the
    // closing quote before the separator is dropped. With no closing quote
    // the field takes all the rest, so no score can follow it.
    QByteArrayView quoted()
    {
        rest = rest.sliced(1);
        qsizetype end = rest.indexOf('"');
        if (end < 0)
            end = rest.size();
        QByteArrayView field = rest.first(end);
        rest = rest.sliced(end);
        while (!rest.empty() && rest.front() != ',' && !isLineEnd(rest.front()))
            rest = rest.sliced(1);
        return field;
    }

    QByteArrayView unquoted()
    {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != ',' && !isLineEnd(rest[end]))
            ++end;
        QByteArrayView field = rest.first(end);
        rest = rest.sliced(end);
        while (!field.empty() && isBlank(field.back()))
            field.chop(1);
        return field;
    }

    // One comma, or one line end: CR LF, a lone CR or a lone LF.
    void skipSeparator()
    {
        if (rest.startsWith("\r\n"))
            rest = rest.sliced(2);
        else if (!rest.empty())
            rest = rest.sliced(1);
    }

    void skipBlanks()
    {
        while (!rest.empty() && isBlank(rest.front()))
            rest = rest.sliced(1);
    }

    QByteArrayView rest;
};

// The line cannot hold a double quote or a line break in a name. Reading
// cleans alike, so a name we read is saved again unchanged (the name prompt
// offers it as the default). A byte-order mark goes too: it is invisible,
// and at the start of the line it would be taken for the file's own mark.
QString cleanName(QString name)
{
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control || c == QChar::ByteOrderMark)
            c = u' ';
        else if (c == u'"')
            c = u'\'';
    }
    return name;
}

// Only whole scores we could have written; anything else counts as none.
double usableScore(QByteArrayView field)
{
    auto score = StrictNumber(std::string_view(field.data(), static_cast<std::size_t>(field.size())));
    if (!score || !(*score >= 0 && *score < ScoreLimit) || *score != std::trunc(*score))
        return 0;
    return *score + 0.0; // no "-0" on screen
}

} // namespace

HighScoreRecord ParseHighScore(QByteArrayView bytes)
{
    FieldReader fields(bytes);
    HighScoreRecord record;
    if (auto name = fields.Next())
        record.Name = cleanName(DecodeText(*name)).toStdString();
    if (auto score = fields.Next())
        record.Score = usableScore(*score);
    return record;
}

QByteArray FormatHighScore(const std::string& name, double score)
{
    QByteArray line = "\"";
    line += cleanName(DecodeText(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())))).toUtf8();
    line += "\",";
    line += QByteArray::fromStdString(NumberText(score));
    line += "\r\n";
    return line;
}
