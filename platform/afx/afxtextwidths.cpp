#include "afxtextwidths.h"

#include <QChar>
#include <QString>

AfxTextWidths::AfxTextWidths(const QFont &font) : m_metrics(font)
{
    m_advance.fill(kUnknown);
}

double AfxTextWidths::Shaped(const CString &text)
{
    if (auto it = m_shaped.find(text.str()); it != m_shaped.end())
        return it->second;
    const double w = m_metrics.horizontalAdvance(text.ToQString());
    ++m_nShaped;
    if (m_shaped.size() >= kShapedKept)
        m_shaped.clear();   // a new set of texts: the old ones are not wanted again soon
    m_shaped.emplace(text.str(), w);
    return w;
}

void AfxTextWidths::Learn(const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        double &a = m_advance[p[i]];
        if (std::isnan(a)) a = m_metrics.horizontalAdvance(QString(QChar(p[i])));
    }
    // The kerning of a pair: the shaped pair less the two advances.
    for (size_t i = 0; i + 1 < n; ++i) {
        float &k = m_kerning[size_t(p[i]) * 256 + p[i + 1]];
        if (!std::isnan(k)) continue;
        const QChar pair[2] = {QChar(p[i]), QChar(p[i + 1])};
        k = float(m_metrics.horizontalAdvance(QString(pair, 2)) - m_advance[p[i]] - m_advance[p[i + 1]]);
    }
}
