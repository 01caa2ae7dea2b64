#include "clsKeywords.h"

clsKeywords::clsKeywords() : m_colKeywords(KeywordCollectionPtr::create()) {}

bool clsKeywords::AddKeyword(const KeywordPtr &record)
{
    return m_colKeywords->add(record);
}

bool clsKeywords::SaveKeywordsSetting(float, float, const QString &)
{
    return false;
}

bool clsKeywords::SaveKeywords()
{
    return false;
}

bool clsKeywords::UpdateObject(const QString &, const QString &, const QString &)
{
    return false;
}

QString clsKeywords::EmailMsg() const
{
    return {};
}

void clsKeywords::LoadKeywordsetting(float, float, const QString &) {}

void clsKeywords::FillKeywordsLookupValue(bool) {}

void clsKeywords::CleanBids(const QString &) {}

QString clsKeywords::accountFolder() const
{
    return {};
}

QString clsKeywords::settingsFilePath() const
{
    return {};
}

QString clsKeywords::lookupFilePath() const
{
    return {};
}

bool clsKeywords::InKeywordsCollection(const QString &keyword, const KeywordCollection &collection) const
{
    return !collection.isEmpty() && collection.contains(keyword);
}
