#pragma once
// Texts the loader builds from the meeting date and venue of an event file's header.
#include <QString>

namespace scoring {

// fomTrComMain.MeetingDateText: " 2009年5月10日"; a year below 1, a month or a day of 0 leave
// their number out ("年月日" when the meeting has no date).
QString meetingDateText(int year, int month, int day);

// The text written into the era date box: plain numbers "2009/5/10", "0/0/0" without a date.
QString meetingEraInput(int year, int month, int day);

// The meeting summary shown in the banner: six lines joined by CR LF, the last one "大会名  "
// (the caller appends the file's name). eraDate is the era box's display text of the date.
QString meetingSummary(const QString &eraDate, const QString &venue);

} // namespace scoring
