#include "BidList.h"

#include "BidMoney.h"
#include "data/modCommon.h"

#include <cmath>
#include <limits>

float BidList::value(int position) const
{
    if (m_values.size() != m_texts.size())
        m_values.fill(std::numeric_limits<float>::quiet_NaN(), m_texts.size());
    float &cached = m_values[position - 1];
    // A money value is never NaN, so NaN marks an entry not read yet.
    if (std::isnan(cached))
        cached = CsngX(m_texts.at(position - 1));
    return cached;
}

void BidList::replace(int position, const QString &text)
{
    m_texts[position - 1] = text;
    if (m_values.size() == m_texts.size())
        m_values[position - 1] = std::numeric_limits<float>::quiet_NaN();
}
