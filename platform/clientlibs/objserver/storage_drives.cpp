// storage_drives.cpp - the machine's file systems as an object server's drives.
#include "storage_drives.h"

#include "qv3records.h"
#include "storage_codes.h"

#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace vltstor {

namespace {

std::mutex g_mutex;
std::string g_mountTable;   // guarded by g_mutex

constexpr int kFirstLetter = 2;   // C: A and B are never reported
constexpr int kLetters = 26;

// A field of the mount table: blanks and other special characters come as \ooo.
std::string Unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The size of the file system mounted there, in KB; false when it cannot be asked.
bool CapacityKb(const std::string &mountPoint, double &kb)
{
    struct statvfs st;
    if (statvfs(mountPoint.c_str(), &st) != 0) return false;
    kb = double(st.f_blocks) * double(st.f_frsize) / 1024.0;
    return true;
}

void PutText(char *field, size_t width, const std::string &text)
{
    memset(field, 0, width);
    memcpy(field, text.data(), std::min(text.size(), width - 1));
}

} // namespace

void SetMountTable(const std::string &path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_mountTable = path;
}

std::vector<MachineDrive> MachineDrives()
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        path = g_mountTable.empty() ? "/proc/self/mounts" : g_mountTable;
    }
    std::vector<MachineDrive> drives;
    std::set<std::string> seen;
    MachineDrive root{"/", "", "", 0};
    std::ifstream table(path);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type)) continue;
        device = Unescape(device);
        mountPoint = Unescape(mountPoint);
        if (mountPoint == "/") {
            root.device = device;
            root.type = type;
            continue;
        }
        // Only file systems of block devices, mounted on folders (a file mounted into place
        // is no drive); a folder mounted twice is one drive.
        std::error_code ec;
        if (device.compare(0, 5, "/dev/") != 0 || !std::filesystem::is_directory(mountPoint, ec)) continue;
        if (!seen.insert(mountPoint).second) continue;
        MachineDrive d{mountPoint, device, type, 0};
        if (CapacityKb(mountPoint, d.capacityKb)) drives.push_back(d);
    }
    // The root file system is always there, whatever the table says of it.
    if (CapacityKb("/", root.capacityKb)) drives.insert(drives.begin(), root);
    return drives;
}

int32_t DriveLetterMask(const std::vector<MachineDrive> &drives)
{
    int32_t mask = 0;
    for (size_t i = 0; i < drives.size() && kFirstLetter + int(i) < kLetters; ++i)
        mask |= int32_t(1) << (kFirstLetter + int(i));
    return mask;
}

Bytes DriveRecord(const MachineDrive &drive)
{
    QV3_STORAGEENTITY4 r;
    memset(&r, 0, sizeof r);
    r.entity = QV3_SENTITY_4;
    r.cb = int16_t(sizeof r);
    PutText(r.longName, sizeof r.longName, drive.mountPoint);
    std::string text = drive.device.empty() ? drive.type : drive.device + " (" + drive.type + ")";
    PutText(r.text255, sizeof r.text255, text);
    r.capacity = drive.capacityKb;
    r.word1 = 1;
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    return Bytes(p, p + sizeof r);
}

} // namespace vltstor
