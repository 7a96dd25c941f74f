#pragma once
// The age in whole years on a reference day. Plain C++, no Qt.

namespace platform {

// The age on the reference day of someone born on the given day: the difference of the years,
// less one while the birthday (month, then day) has not come in the reference year. The parts
// are taken as they are read; none is checked to be a real date.
constexpr long long ageInYears(long long birthYear, long long birthMonth, long long birthDay,
                               long long refYear, long long refMonth, long long refDay)
{
    const bool birthdayToCome =
        birthMonth > refMonth || (birthMonth == refMonth && birthDay > refDay);
    return refYear - birthYear - (birthdayToCome ? 1 : 0);
}

} // namespace platform
