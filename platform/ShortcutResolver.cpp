/*
 * Follows a shortcut to its target and reduces a path to one comparable spelling. On Windows,
 * resolve sends ".lnk" files through the shell's COM objects; elsewhere it reads symbolic links.
 * Both public methods fall back to the path they were given when the system cannot answer, so a
 * caller gets no separate sign of failure.
 */
#include "platform/ShortcutResolver.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#if defined(_MSC_VER)
#pragma comment(lib, "ole32.lib")
#pragma comment(lib, "shell32.lib")
#pragma comment(lib, "uuid.lib")
#endif
#else
#include <climits>
#include <cstdlib>
#endif

namespace ov::platform
{
namespace
{
#if JUCE_WINDOWS
/** Reads the target of a ".lnk" file; the file itself on any failure. */
juce::File resolveShellLink(const juce::File& file)
{
    // On a thread already set up as multithreaded this fails with RPC_E_CHANGED_MODE, yet COM is
    // usable there, so the work goes on and only the closing CoUninitialize is skipped.
    const HRESULT initResult = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Only a call that initialised COM (or found it initialised the same way) is balanced.
    const bool mustUninitialise = initResult == S_OK || initResult == S_FALSE;

    juce::File result = file;
    IShellLinkW* shellLink = nullptr;

    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink))) &&
        shellLink != nullptr)
    {
        IPersistFile* persistFile = nullptr;

        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persistFile))) &&
            persistFile != nullptr)
        {
            if (SUCCEEDED(persistFile->Load(file.getFullPathName().toWideCharPointer(), STGM_READ)))
            {
                PIDLIST_ABSOLUTE itemList = nullptr;

                if (SUCCEEDED(shellLink->GetIDList(&itemList)) && itemList != nullptr)
                {
                    // SHGetPathFromIDListW takes no length and expects room for MAX_PATH
                    // characters. It fails for a target outside the file system, such as a Control
                    // Panel item, and result then stays the shortcut itself.
                    WCHAR buffer[MAX_PATH] = {};
                    if (SHGetPathFromIDListW(itemList, buffer) && buffer[0] != 0)
                        result = juce::File(juce::String(buffer));

                    CoTaskMemFree(itemList);
                }
            }

            persistFile->Release();
        }

        shellLink->Release();
    }

    if (mustUninitialise)
        CoUninitialize();

    return result;
}
#endif
} // namespace

juce::File ShortcutResolver::resolve(const juce::File& file)
{
    if (file == juce::File())
        return file;

#if JUCE_WINDOWS
    if (!file.hasFileExtension(".lnk"))
        return file;
    return resolveShellLink(file);
#else
    if (!file.isSymbolicLink())
        return file;

    const auto target = file.getLinkedTarget();
    return target == juce::File() ? file : target;
#endif
}

juce::String ShortcutResolver::getCanonicalPath(const juce::File& file)
{
#if JUCE_WINDOWS
    // The path the file system itself settles on, through junctions and links; letter case aside.
    const HANDLE handle = CreateFileW(file.getFullPathName().toWideCharPointer(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that does not exist cannot be opened and gets the plain full path below, lower-cased
    // as well so that both ways out compare alike.
    if (handle != INVALID_HANDLE_VALUE)
    {
        constexpr DWORD capacity = 32768;
        juce::HeapBlock<WCHAR> buffer(capacity, true);
        const DWORD length = GetFinalPathNameByHandleW(handle, buffer.get(), capacity, FILE_NAME_NORMALIZED);
        CloseHandle(handle);

        // 0 means failure; a result too long for the buffer gives the size needed instead, which
        // is not below capacity, and the buffer then holds no usable path.
        if (length > 0 && length < capacity)
            return juce::String(buffer.get()).toLowerCase();
    }
    return file.getFullPathName().toLowerCase();
#else
    // Given a null buffer, realpath allocates the result itself, so it is copied and then freed
    // here. It gives null for a path that does not exist.
    if (char* resolved = ::realpath(file.getFullPathName().toRawUTF8(), nullptr))
    {
        const auto path = juce::String::fromUTF8(resolved);
        std::free(resolved);
        return path;
    }
    return file.getFullPathName();
#endif
}

} // namespace ov::platform
