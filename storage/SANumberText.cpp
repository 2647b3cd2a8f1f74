/*
 * Checks typed numbers strictly and turns them into field values. Each parser trims the text, sets
 * its output to 0 first and answers TRUE for an empty text. On any failure it answers FALSE and
 * the output stays 0.
 */
#include "storage/SANumberText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

BOOL SAParseWholeNumber(const CString &strText, int &nValue)
{
    const CString str = AfxTrimmed(strText);
    nValue = 0;
    if (str.IsEmpty())
        return TRUE;
    const char *psz = str.GetString();
    // A digit must follow the optional sign, so a lone "+" or "-" is refused.
    const char *pszDigits = (*psz == '+' || *psz == '-') ? psz + 1 : psz;
    if (!AfxIsDigit(*pszDigits))
        return FALSE;
    errno = 0;
    char *pszEnd = nullptr;
    const long long n = std::strtoll(psz, &pszEnd, 10);
    // Text after the digits ("12a" stops at 'a'), an overflow of strtoll, or a value outside int
    // all fail.
    if (*pszEnd != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return FALSE;
    nValue = int(n);
    return TRUE;
}

BOOL SAParseHundredths(const CString &strText, short &nHundredths)
{
    const CString str = AfxTrimmed(strText);
    nHundredths = 0;
    if (str.IsEmpty())
        return TRUE;
    const char *p = str.GetString();
    const BOOL bNegative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    long nWhole = 0;
    int nDigits = 0;
    for (; AfxIsDigit(*p); ++p, ++nDigits) {
        nWhole = nWhole * 10 + (*p - '0');
        // Stops once the whole part passes 1000, before the long can grow without bound; the
        // 16-bit range is checked at the end.
        if (nWhole > 1000)
            return FALSE;
    }
    long nFraction = 0;
    int nPlaces = 0;
    if (*p == '.') {
        for (++p; AfxIsDigit(*p); ++p, ++nPlaces) {
            // A third digit after the point fails, so "1.234" is refused.
            if (nPlaces == 2)
                return FALSE;
            nFraction = nFraction * 10 + (*p - '0');
        }
    }
    // Needs at least one digit, so "." and "-." fail while ".5" passes as 50.
    if (*p != '\0' || nDigits + nPlaces == 0)
        return FALSE;
    // One place counts as tenths: "3.5" gives whole 3 and fraction 5, which becomes 50, so the
    // result is 350.
    if (nPlaces == 1)
        nFraction *= 10;
    const long n = (bNegative ? -1 : 1) * (nWhole * 100 + nFraction);
    if (n < SHRT_MIN || n > SHRT_MAX)
        return FALSE;
    nHundredths = short(n);
    return TRUE;
}
