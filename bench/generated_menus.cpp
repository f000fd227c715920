#include "bench/generated_menus.h"

namespace bench {

std::string GeneratedMenu::Name() const
{
    const char* szShape = shape == Shape::Flat ? "flat" : shape == Shape::Nested ? "nested" : "deep";
    return std::string(szShape) + (bFollowUps ? "/full/" : "/bare/") + std::to_string(nItems);
}

namespace {

void AppendItem(std::string& text, int i, bool bFollowUps)
{
    const std::string number = std::to_string(i);
    text += "ITEM Entry number " + number + "\r\n";
    if (bFollowUps) {
        text += "COMMENT shown as the associated data of entry " + number + "\r\n";
        text += "FUNCTION message_box\r\n";
    }
}

} // namespace

std::string MenuText(const GeneratedMenu& generated)
{
    std::string text = "// generated menu\r\n";
    text.reserve(static_cast<std::size_t>(generated.nItems) * (generated.bFollowUps ? 110 : 30) + 64);
    switch (generated.shape) {
    case Shape::Flat:
        for (int i = 0; i < generated.nItems; ++i) {
            if (i % 10 == 0 && i > 0)
                text += "// section " + std::to_string(i / 10) + "\r\n";
            AppendItem(text, i, generated.bFollowUps);
        }
        break;
    case Shape::Nested:
        for (int i = 0; i < generated.nItems; ++i) {
            if (i % 10 == 0) {
                if (i > 0)
                    text += "END_BRANCH\r\nSEPARATOR\r\n";
                text += "BEGIN_BRANCH\r\nBRANCH_NAME Group " + std::to_string(i / 10) + "\r\n";
            }
            AppendItem(text, i, generated.bFollowUps);
        }
        if (generated.nItems > 0)
            text += "END_BRANCH\r\n";
        break;
    case Shape::Deep:
        for (int i = 0; i < generated.nItems; ++i)
            text += "BEGIN_BRANCH\r\nBRANCH_NAME level\r\n";
        AppendItem(text, 0, generated.bFollowUps);
        for (int i = 0; i < generated.nItems; ++i)
            text += "END_BRANCH\r\n";
        break;
    }
    return text;
}

const std::string& GeneratedFiles::Path(const GeneratedMenu& generated)
{
    std::string name = generated.Name();
    auto it = m_paths.find(name);
    if (it != m_paths.end())
        return it->second;
    std::string fileName = name;
    for (char& c : fileName) {
        if (c == '/')
            c = '-';
    }
    const std::string path = m_dir.Write(fileName + ".dat", MenuText(generated));
    return m_paths.emplace(std::move(name), path).first->second;
}

std::size_t FileBytes(const std::string& path)
{
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

} // namespace bench
