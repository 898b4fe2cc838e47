#pragma once
// omm inspect FILE.owf: the head, resource rows and frame blocks of a compiled OFlash
// courseware, after checking the whole file (layout, CRC-32, every resource's SHA-256).

#include <QJsonObject>
#include <ostream>
#include <string>

namespace omm::cli {

// True for a file name ending in ".owf" (any letter case).
bool IsCoursewareFileName(const std::string& FileName);

// Prints the report of FileName; throws std::exception with a message naming the file
// and what is wrong.
void PrintCoursewareReport(const std::string& FileName, std::ostream& Out);

// The facts of the report as one JSON object (numbers as numbers, the name in UTF-8);
// throws like PrintCoursewareReport.
QJsonObject CoursewareJson(const std::string& FileName);

// The inspect command's body for a courseware file (the report, or with Json its JSON
// object): exit status 0 or 1.
int InspectCourseware(const std::string& FileName, bool Json = false);

} // namespace omm::cli
