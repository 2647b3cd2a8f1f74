// storage_demo.cpp - the storage entities of the demonstration installation: every object
// server it creates gets a few sample entities of every kind, linked the way an
// administrator would link them.
#include "qv3records.h"
#include "srv_demo.h"
#include "srv_store.h"
#include "storage_codes.h"
#include "storage_demo.h"
#include "storage_drives.h"
#include "storage_session.h"
#include "storage_store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vltstor {

namespace {

template <typename R> Bytes AsBytes(const R &r)
{
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    return Bytes(p, p + sizeof r);
}

template <typename R> R Zeroed()
{
    R r;
    memset(&r, 0, sizeof r);
    return r;
}

#define SET(rec, f, v) vltsrv::CopyField((rec).f, sizeof((rec).f), (v))

struct Seeder {
    ObjServerStore &store;
    int16_t rc = QV3_SRC_OK;

    void keep(int16_t r)
    {
        if (rc == QV3_SRC_OK && r != QV3_SRC_OK && r != QV3_SRC_DUPLICATE && r != QV3_SRC_ALREADY_ASSOCIATED)
            rc = r;
    }
    void add(int32_t entity, const std::string &name, const Bytes &record, const std::vector<Bytes> &steps = {})
    {
        keep(store.create(entity, name, record, steps));
    }
    void link(int32_t e1, const std::string &n1, int32_t e2, const std::string &n2)
    {
        keep(store.associate(e1, n1, e2, n2));
    }

    void device(const char *name, int16_t kind, int32_t mask, const char *text, const char *longText)
    {
        auto r = Zeroed<QV3_STORAGEENTITY5>();
        r.entity = QV3_SENTITY_5;
        r.cb = int16_t(sizeof r);
        r.kind = kind;
        r.driveMask = mask;
        r.option = mask ? 1 : 0;
        memcpy(r.code, "STD", 3);
        SET(r, name, name);
        SET(r, text, text);
        SET(r, longText, longText);
        add(QV3_SENTITY_5, name, AsBytes(r));
    }
    void group(const char *name, int32_t kind, const std::string &entity11, const char *entity1)
    {
        auto r = Zeroed<QV3_STORAGEENTITY3>();
        r.entity = QV3_SENTITY_3;
        r.cb = int16_t(sizeof r);
        r.kind = kind;
        SET(r, name, name);
        if (kind == 2) {
            r.value = 7;
            SET(r, entity11Name, entity11);
            SET(r, entity1Name, entity1);
            SET(r, text8, "ARCHIVE");
            SET(r, text10, "NIGHTLY");
        }
        add(QV3_SENTITY_3, name, AsBytes(r));
    }
    void plan(const char *name, std::initializer_list<std::pair<const char *, int32_t>> steps)
    {
        auto r = Zeroed<QV3_STORAGEENTITY6>();
        r.entity = QV3_SENTITY_6;
        r.cb = int16_t(sizeof r);
        r.setting1 = -1;
        r.stepCount = uint16_t(steps.size());
        SET(r, name, name);
        SET(r, code, "STD");
        std::vector<Bytes> s;
        for (auto &[group, value] : steps) {
            auto st = Zeroed<QV3_STORAGEENTITY6STEP>();
            st.value = value;
            SET(st, entityName, group);
            s.push_back(AsBytes(st));
        }
        add(QV3_SENTITY_6, name, AsBytes(r), s);
    }
    void volume(const std::string &name, char letter, int16_t kind, const char *entity3, const char *entity5,
                const char *text, const std::string &longText, double capacityKb)
    {
        auto r = Zeroed<QV3_STORAGEENTITY4>();
        r.entity = QV3_SENTITY_4;
        r.cb = int16_t(sizeof r);
        r.letter = letter;
        r.kind = kind;
        r.word1 = 1;
        r.capacity = capacityKb;
        SET(r, entity3Name, entity3);
        SET(r, entity5Name, entity5);
        SET(r, text255, text);
        SET(r, longText, longText);
        // The name in the long name on a DOV server, in the short name on the others; a
        // managed volume keeps it in its long name everywhere.
        if (store.platform() == Platform::Dov || kind == 99) SET(r, longName, name);
        if (store.platform() != Platform::Dov) SET(r, shortName, name);
        add(QV3_SENTITY_4, name, AsBytes(r));
    }
    // A managed volume (kind 99) as its editor stores it: the prefix and the name typed,
    // which is also its long text, upper-cased on a KEP server. Its name.
    std::string managedVolume(std::string typed, const char *entity3, const char *text, double capacityKb)
    {
        if (store.platform() == Platform::Kep)
            for (char &c : typed) c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string name = "ZOLT: " + typed;
        volume(name, 'A', 99, entity3, "", text, typed, capacityKb);
        return name;
    }
    // The settings as their editor saves them (it sets the word at offset 4 on every save).
    void settingsAsSaved()
    {
        StoredEntity settings;
        keep(store.find(QV3_SENTITY_8, "", settings, false));
        if (rc != QV3_SRC_OK || settings.record.size() != sizeof(QV3_STORAGEENTITY8)) return;
        QV3_STORAGEENTITY8 r;
        memcpy(&r, settings.record.data(), sizeof r);
        r.flag = 1;
        keep(store.update(QV3_SENTITY_8, "", "", AsBytes(r), {}));
    }
    void set(const char *name)
    {
        auto r = Zeroed<QV3_STORAGEENTITY2>();
        r.entity = QV3_SENTITY_2;
        r.cb = int16_t(sizeof r);
        SET(r, name, name);
        add(QV3_SENTITY_2, name, AsBytes(r));
    }
    void collection(const char *name, const char *entity6, const char *entity2)
    {
        auto r = Zeroed<QV3_STORAGEENTITY1>();
        r.entity = QV3_SENTITY_1;
        r.cb = int16_t(sizeof r);
        SET(r, name, name);
        SET(r, entity2Name, entity2);
        SET(r, entity6Name, entity6);
        add(QV3_SENTITY_1, name, AsBytes(r));
    }
    void config(const char *name, const char *text, const char *start, int16_t minutes)
    {
        auto r = Zeroed<QV3_OBJSERVERCONFIG>();
        r.entity = QV3_SENTITY_7;
        r.cb = int16_t(sizeof r);
        r.configNumber = 5;
        r.timeout1 = r.timeout2 = r.timeout3 = r.timeout4 = 600000;
        r.duration1 = 60;
        r.duration2 = 30;
        r.duration3 = 15;
        r.value1 = r.value2 = 50;
        for (QV3_CONFIGDAY &d : r.days) {
            memcpy(d.hh, start, 2);
            memcpy(d.mm, start + 3, 2);
            d.minutes = minutes;
        }
        r.value92 = 100;
        r.value198 = 24;
        r.value204 = 24;
        r.value206 = 10;
        SET(r, name, name);
        SET(r, text, text);
        add(QV3_SENTITY_7, name, AsBytes(r));
    }
    void remote(const std::string &server)
    {
        auto r = Zeroed<QV3_STORAGEENTITY11>();
        r.cb = int16_t(sizeof r);
        r.entity = QV3_SENTITY_11;
        SET(r, serverName, server);
        add(QV3_SENTITY_11, server, AsBytes(r));
    }
};

} // namespace

int16_t SeedDemoStorage(const std::string &dataDir, const std::string &serverName, const std::string &kind,
                        const std::vector<std::string> &otherServers, bool defined)
{
    Platform platform;
    std::string k = kind.compare(0, 5, "VLTOS") == 0 ? kind : "VLTOS" + kind;
    if (!platformFromKind(k, platform)) return QV3_SRC_SERVER_UNKNOWN;
    std::error_code ec;
    vltsrv::MakePrivateFolder((std::filesystem::path(dataDir) / "objservers").string(), ec);
    if (ec) return QV3_SRC_STORE_FAILED;
    int16_t rc = QV3_SRC_OK;
    auto store = ObjServerStore::open(ObjServerDatabase(dataDir, serverName), platform, rc);
    if (!store) return rc;

    // All of it in one transaction: a server gets its samples completely or not at all.
    Transaction all(*store);
    if (!all.ok()) return QV3_SRC_STORE_FAILED;
    Seeder s{*store};
    const bool letters = platform == Platform::Lur || platform == Platform::Kep;
    // Devices (entity 5): the machine's first drive, its second (or the first again when it
    // has only one), and a driveless optical library.
    const int32_t drives = letters ? DriveLetterMask(MachineDrives()) : 0;
    const int32_t firstDrive = drives & -drives;
    const int32_t secondDrive = (drives & ~firstDrive) ? (drives & ~firstDrive) & -(drives & ~firstDrive) : firstDrive;
    s.device("DISK01", 1, firstDrive, "Magnetic disk pool", "Fast disks for new documents");
    s.device("DISK02", 1, secondDrive, "Second disk pool", "Overflow of the fast disks");
    s.device("OPTIC01", 2, 0, "Optical library", "Write-once platters for long-term keeping");

    // Entities 11: the other object servers this one hands documents to.
    std::string partner;
    for (const std::string &other : otherServers)
        if (other != serverName) {
            s.remote(other);
            if (partner.empty()) partner = other;
        }

    // Entities 3: two ordered device lists (kind 1) and one hand-over (kind 2).
    s.group("GROUP01", 1, "", "");
    s.group("GROUP02", 1, "", "");
    if (!partner.empty()) s.group("HANDOFF", 2, partner, "DWX.CLLCT001");
    s.link(QV3_SENTITY_3, "GROUP01", QV3_SENTITY_5, "DISK01");
    s.link(QV3_SENTITY_3, "GROUP01", QV3_SENTITY_5, "DISK02");
    s.link(QV3_SENTITY_3, "GROUP02", QV3_SENTITY_5, "OPTIC01");

    // Entities 6: migration plans over the groups.
    if (!partner.empty())
        s.plan("PLAN01", {{"GROUP01", 30}, {"GROUP02", 0}, {"HANDOFF", 0}});
    else
        s.plan("PLAN01", {{"GROUP01", 30}, {"GROUP02", 0}});
    s.plan("PLAN02", {{"GROUP02", 0}});

    // Entities 4: volumes on the groups (named after the drives on DOV servers). A volume
    // of kind 'A' belongs to a set (below).
    std::string managed;
    if (platform == Platform::Dov) {
        s.volume("/dev/dsk/c0t1d0", 'A', 0, "GROUP01", "DISK01", "Internal disk 1", "Internal disk 1", 8388608.0);
        s.volume("/dev/dsk/c0t2d0", 'U', 0, "GROUP01", "DISK02", "Internal disk 2", "Internal disk 2", 8388608.0);
        managed = s.managedVolume("Managed archive", "GROUP02", "Managed archive pool", 41943040.0);
    } else {
        s.volume("VOL001", 'A', 0, "GROUP01", "", "First disk volume", "First disk volume", 4194304.0);
        s.volume("VOL002", 'U', 0, "GROUP01", "", "Second disk volume", "Second disk volume", 4194304.0);
        s.volume("VOL003", 'A', 0, "GROUP02", "", "Optical volume", "Optical volume", 20971520.0);
        if (platform == Platform::Kep)
            managed = s.managedVolume("Managed archive", "GROUP02", "Managed archive pool", 41943040.0);
    }
    const std::string vol1 = platform == Platform::Dov ? "/dev/dsk/c0t1d0" : "VOL001";
    const std::string vol3 = platform == Platform::Dov ? managed : "VOL003";

    // Entities 2: sets of volumes, each linked to the volume and to the volume's group.
    s.set("DOCSET01");
    s.set("DOCSET02");
    s.link(QV3_SENTITY_2, "DOCSET01", QV3_SENTITY_3, "GROUP01");
    s.link(QV3_SENTITY_2, "DOCSET01", QV3_SENTITY_4, vol1);
    s.link(QV3_SENTITY_2, "DOCSET02", QV3_SENTITY_3, "GROUP02");
    s.link(QV3_SENTITY_2, "DOCSET02", QV3_SENTITY_4, vol3);
    if (!managed.empty() && managed != vol3)
        s.link(QV3_SENTITY_2, "DOCSET02", QV3_SENTITY_4, managed);

    // Entities 1: collections, each a plan with a set valid for it. The library server
    // registers both for a server it defines; a server it does not define yet gets only the
    // default collection, the one registration that defining it makes.
    s.collection("DWX.CLLCT001", "PLAN01", "DOCSET01");
    if (defined) s.collection("DWX.CLLCT002", "PLAN02", "DOCSET02");

    // Entities 7: configurations.
    s.config("STANDARD", "Working-day operation", "00:00", 1440);
    s.config("NIGHT", "Migration at night only", "22:00", 420);
    s.settingsAsSaved();
    if (s.rc != QV3_SRC_OK) return s.rc;
    return all.commit() ? QV3_SRC_OK : QV3_SRC_STORE_FAILED;
}

namespace {

void SeedFromInstallation(const std::string &dataDir, const std::string &serverName, const std::string &platform)
{
    if (!vltsrv::SampleObjects()) return;  // an installation without samples: empty servers
    // References only to the object servers the catalogue defines: the collections a
    // referring storage class offers are those the library server lists for its reference,
    // and it knows none of a server that is only configured.
    std::vector<std::string> others;
    try {
        for (const vltsrv::ServerEntry &e : vltsrv::ConfiguredServers())
            if (e.kind.compare(0, 5, "VLTOS") == 0 && vltsrv::DemoDefinesObjServer(e.name))
                others.push_back(e.name);
    } catch (const vltsrv::ServerError &) {
        // Without the list the server simply gets no entities 11.
    }
    int16_t rc = SeedDemoStorage(dataDir, serverName, platform, others, vltsrv::DemoDefinesObjServer(serverName));
    if (rc != QV3_SRC_OK)
        std::fprintf(stderr, "vltlom: the sample storage entities of %s could not be created (%d)\n",
                     serverName.c_str(), int(rc));
}

const bool g_registered = (vltsrv::RegisterObjServerSeeder(SeedFromInstallation), true);

} // namespace

} // namespace vltstor
