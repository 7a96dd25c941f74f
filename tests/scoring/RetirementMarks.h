#pragma once
// The marks a retirement is stored with: "-", and "/" as older files hold it, which every road
// reads as a "-". A data table's column "mark" (char), one row for each.
#include <QTest>

namespace retirementmarks {

inline void rows()
{
    QTest::addColumn<char>("mark");
    QTest::newRow("-") << '-';
    QTest::newRow("/") << '/';
}

} // namespace retirementmarks
