// Widths of texts in one font, as a list control needs them to size its rows by the widest
// text: an estimate for every text from kept tables, and the shaped width of the few texts
// that the estimate cannot tell apart, kept as well.
#pragma once

#include "afxstr.h"

#include <QFontMetricsF>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

// Widths of texts in one font, without shaping each text: the advance of each character and
// the kerning of each pair of characters (the shaped pair less the two advances) are shaped
// once and kept; a text's estimate is the sum of its advances and pair kernings. Names are
// Latin-1, so both tables are indexed by byte. The shaped widths of whole texts are kept
// too (up to kShapedKept of them), so that a list filled again with the same texts shapes
// none of them again.
class AfxTextWidths {
public:
    explicit AfxTextWidths(const QFont &font);

    // The advances and pair kernings are added in the text's order (the first letter's
    // advance, the kerning of the first pair, the second letter's advance, ...). A letter or
    // pair not met before is kept as NaN, which makes the sum NaN: then the text's unknown
    // letters and pairs are shaped and the sum is taken again.
    double Estimate(const CString &text)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(text.GetString());
        const size_t n = size_t(text.GetLength());
        if (n == 0) return 0;
        if (n > 1 && m_kerning.empty()) m_kerning.assign(256 * 256, kUnknown);
        double w = Sum(p, n);
        if (std::isnan(w)) [[unlikely]] {
            Learn(p, n);
            w = Sum(p, n);
        }
        return w;
    }

    // The width as the view's text layout gives it.
    double Shaped(const CString &text);

    // Texts whose shaped width is kept (the tests' view of the memory).
    size_t ShapedKept() const { return m_shaped.size(); }
    // Texts shaped whole so far.
    unsigned long long ShapedCount() const { return m_nShaped; }

    static constexpr size_t kShapedKept = 4096;

private:
    static constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();

    // n > 0; the kerning table is there when n > 1.
    double Sum(const unsigned char *p, size_t n) const
    {
        const double *advance = m_advance.data();
        const float *kerning = m_kerning.data();
        double w = 0;
        unsigned c = p[0];
        for (size_t i = 1; i < n; ++i) {
            const unsigned next = p[i];
            w += advance[c];
            w += kerning[c * 256 + next];
            c = next;
        }
        return w + advance[c];
    }

    [[gnu::noinline]] void Learn(const unsigned char *p, size_t n);

    QFontMetricsF m_metrics;
    std::array<double, 256> m_advance;
    std::vector<float> m_kerning;   // 256 x 256, filled as pairs occur
    std::unordered_map<std::string, double> m_shaped;
    unsigned long long m_nShaped = 0;
};
