// The resources every program of the product carries on Windows: the icon that the window class
// registers (title bar, task bar, Explorer) and the version that Explorer shows in the Details.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/process_entry_internal.h"
#include "foundation/version_data.h"

namespace {

TEST(ProgramResources, IconHundredHasTheSizesWindowsShows) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(100), IMAGE_ICON, size, size, 0);
        ASSERT_NE(icon, nullptr) << GetLastError();
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
        BITMAP colour{};
        ASSERT_NE(GetObjectW(info.hbmColor, sizeof colour, &colour), 0);
        EXPECT_EQ(colour.bmWidth, size) << "drawn in this size, not scaled from another";
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(static_cast<HICON>(icon));
    }
}

// The main window's class shows icon 100, large and small, not Windows' default application icon.
TEST(ProgramResources, TheWindowClassCarriesIconHundred) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const wchar_t* const name = L"MerrowvaleIconProbe";
    ASSERT_TRUE(mrw::gf_registerWindowClass(instance, name));
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    ASSERT_TRUE(GetClassInfoExW(instance, name, &registered)) << GetLastError();
    // A shared icon: every load of icon 100 from the program gives the same handle.
    const HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(100));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(registered.hIcon, icon);
    EXPECT_NE(registered.hIconSm, nullptr);
    EXPECT_TRUE(UnregisterClassW(name, instance));
}

// The program's version resource, whole.
std::string versionBlock() {
    wchar_t file[MAX_PATH]{};
    EXPECT_NE(GetModuleFileNameW(nullptr, file, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) return {};
    std::string block(size, '\0');
    EXPECT_TRUE(GetFileVersionInfoW(file, 0, size, block.data()));
    return block;
}

// One text of the program's version resource, US English, Unicode.
std::wstring versionText(const std::wstring& name) {
    std::string block = versionBlock();
    if (block.empty()) return L"<no version resource>";
    void* text = nullptr;
    UINT length = 0;
    const std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueW(block.data(), key.c_str(), &text, &length) || length == 0) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(text));
}

TEST(ProgramResources, TheVersionResourceNamesTheProductAndItsVersion) {
    const std::string text = mrw::g_programVersion.toString();  // ASCII digits and dots
    const std::wstring version(text.begin(), text.end());
    EXPECT_EQ(versionText(L"ProductName"), L"Merrowvale");
    EXPECT_EQ(versionText(L"ProductVersion"), version);
    EXPECT_EQ(versionText(L"FileVersion"), version);
}

// The numbers that Windows compares (installers, the file's Details): major.minor in the high
// word, patch.0 in the low one, for the file and the product alike.
TEST(ProgramResources, TheNumericVersionIsMajorMinorPatchInOrder) {
    std::string block = versionBlock();
    ASSERT_FALSE(block.empty()) << "no version resource";
    void* data = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &data, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(data);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    const mrw::VersionData& version = mrw::g_programVersion;
    const DWORD high = MAKELONG(version.minor, version.major);
    const DWORD low = MAKELONG(0, version.patch);
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);
}

}  // namespace
