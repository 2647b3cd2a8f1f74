// The demonstration installation.
#include "srv_demo.h"

#include "srv_catalog_shared.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <tuple>
#include <vector>

namespace vltsrv {

namespace {

struct DemoServer {
    const char *name;
    const char *kind;
    bool defined; // an object server defined in the catalogue, not only configured
};

// OSDOV02 and OSKEP02 are configured but not yet defined in the catalogue: an administrator
// can define them with the object-server editor and reach them at once.
const DemoServer kServers[] = {
    {"VLTLIB01", "VLTLSDOV", false},
    {"OSDOV01", "VLTOSDOV", true},
    {"OSKEP01", "VLTOSKEP", true},
    {"OSLUR01", "VLTOSLUR", true},
    {"OSDOV02", "VLTOSDOV", false},
    {"OSKEP02", "VLTOSKEP", false},
};

void PutPrivSet(const char *name, const char *description, const std::string &privs)
{
    QV3_PRIVSET r{};
    r.cb = sizeof r;
    VLT_SET(r, name, name);
    VLT_SET(r, description, description);
    VLT_SET(r, privs, privs);
    InsertRecord(kKindPrivSet, name, 0, &r, sizeof r);
}

void PutUser(const char *id, const char *privSet, const char *objServer, const char *collection)
{
    QV3_USER u{};
    u.cb = sizeof u;
    VLT_SET(u, id, id);
    VLT_SET(u, privSet, privSet);
    VLT_SET(u, objServer, objServer);
    VLT_SET(u, collection, collection);
    InsertRecord(kKindUser, id, 0, &u, sizeof u);
}

void PutLanguage(const char *code, const char *name)
{
    QV3_LANGUAGE l{};
    VLT_SET(l, code, code);
    VLT_SET(l, name, name);
    const std::string n = name;
    InsertRecord(kKindLanguage, code, 0, &l, sizeof l, &n);
}

void PutGroup(Db &db, const char *name, int64_t number, std::initializer_list<const char *> members)
{
    QV3_USERGROUP g{};
    g.cb = sizeof g;
    g.number = static_cast<int32_t>(number);
    VLT_SET(g, name, name);
    InsertRecord(kKindUserGroup, name, number, &g, sizeof g);
    for (const char *m : members)
        Stmt(db.handle(), "INSERT INTO members(grp, usr) VALUES(?, ?)").bind(1, name).bind(2, m).exec();
}

// A key field with its name in its language, as a create leaves it.
void PutKeyField(int number, const std::string &name, int16_t dataType, int lower, int upper)
{
    QV3_KEYFIELD k{};
    k.cb = sizeof k;
    k.attrFlag = 1;
    k.dataType = dataType;
    k.lowerLimit = lower;
    k.upperLimit = upper;
    VLT_SET(k, name, name);
    VLT_SET(k, language, "ENU");
    InsertRecord(kKindKeyField, name, number, &k, sizeof k);
    PutText(kKindKeyField, number, "ENU", 0, name);
}

// An index class: its definition record followed by its key-field entries, with its first
// object server and collection, and its texts as a create leaves them (its name and that
// collection in its language).
void PutIndexClass(int number, const std::string &name, const std::string &accessList,
                   const std::vector<int> &keyFields, const std::string &server = {},
                   const std::string &collection = {})
{
    QV3_INDEXCLASS c{};
    c.cb = sizeof c;
    c.fieldCount = static_cast<int16_t>(keyFields.size());
    c.classNo = static_cast<int16_t>(number);
    VLT_SET(c, accessList, accessList);
    VLT_SET(c, language, "ENU");
    VLT_SET(c, name, name);
    VLT_SET(c, text157, server);
    VLT_SET(c, text112, collection);
    std::vector<uint8_t> blob(sizeof c + keyFields.size() * sizeof(QV3_INDEXCLASSFIELD));
    std::memcpy(blob.data(), &c, sizeof c);
    for (size_t i = 0; i < keyFields.size(); ++i) {
        QV3_INDEXCLASSFIELD f{};
        f.cb = sizeof f;
        f.attr = 2;
        f.keyFieldNo = static_cast<int16_t>(keyFields[i]);
        std::memcpy(blob.data() + sizeof c + i * sizeof f, &f, sizeof f);
    }
    InsertRecord(kKindIndexClass, name, number, blob.data(), blob.size());
    PutText(kKindIndexClass, number, "ENU", 0, name);
    if (!collection.empty())
        PutText(kKindIndexClass, number, "ENU", 1, collection);
}

// A class index of an index class: its head followed by its parts, each (key field, option).
void PutClassIndex(int classNo, const std::string &name, int32_t option,
                   const std::vector<std::pair<int, int>> &parts)
{
    QV3_CLASSINDEX ci{};
    ci.cb = sizeof ci;
    ci.option = option;
    ci.partCount = static_cast<int16_t>(parts.size());
    VLT_SET(ci, name, name);
    std::vector<uint8_t> blob(sizeof ci + parts.size() * sizeof(QV3_CLASSINDEXPART));
    std::memcpy(blob.data(), &ci, sizeof ci);
    for (size_t i = 0; i < parts.size(); ++i) {
        QV3_CLASSINDEXPART p{};
        p.cb = sizeof p;
        p.keyFieldNo = static_cast<int16_t>(parts[i].first);
        p.option = static_cast<int16_t>(parts[i].second);
        std::memcpy(blob.data() + sizeof ci + i * sizeof p, &p, sizeof p);
    }
    InsertRecord(kKindClassIndex, std::to_string(classNo) + "/" + name, classNo, blob.data(), blob.size());
}

void PutObjServer(Db &db, const char *name, int16_t number, const char *text)
{
    QV3_OBJSERVER o{};
    o.cb = sizeof o;
    o.value = number;
    o.kind = ' ';
    VLT_SET(o, name, name);
    VLT_SET(o, text27, text);
    VLT_SET(o, kindACode, " ");
    VLT_SET(o, code, " ");
    VLT_SET(o, text9, " ");
    VLT_SET(o, kindSText, " ");
    InsertRecord(kKindObjServer, name, number, &o, sizeof o);
    // Every object server receives the default collection.
    Stmt(db.handle(), "INSERT INTO links(server, entity) VALUES(?, 'DWX.CLLCT001')").bind(1, name).exec();
}

void PutTalConfig()
{
    QV3_LIBSRVCONFIG c{};
    c.cb = sizeof c;
    VLT_SET(c, name, "TALCONFIG");
    VLT_SET(c, language, "ENU");
    c.value34 = 50;
    c.value36 = 5000;
    c.upperLimit = 500;
    c.count52 = 3;
    c.count54 = 365;
    c.switch60 = 1;
    c.choice64 = 2;
    c.switch91 = 1;
    c.value95 = 10;
    c.value97 = 5;
    c.value107 = 850;
    c.timeout111 = 720000;
    c.timeout115 = 480000;
    c.count119 = 5;
    c.bits121 = 511;
    c.choice123 = 1;
    c.flags = 1;
    InsertRecord(kKindLibSrvConfig, "TALCONFIG", 0, &c, sizeof c);
}

} // namespace

std::map<std::string, std::string> DemoPasswordHashes(const std::string &adminPassword, bool samples)
{
    std::map<std::string, std::string> passwords;
    passwords["VLTADMIN"] = adminPassword;
    if (samples) {
        // The sample users get random passwords: an administrator sets real ones.
        for (const char *u : {"CLERK01", "OPER01"}) {
            unsigned char rnd[6];
            randombytes_buf(rnd, sizeof rnd);
            std::string pw;
            for (unsigned char c : rnd)
                pw += static_cast<char>('A' + c % 26);
            passwords[u] = pw;
        }
    }
    return HashPasswordsSideBySide(passwords);
}

void WriteDemoServerList(const std::string &path)
{
    CreatePrivateFile(path);
    std::ofstream out(path);
    out << "# Configured servers: one per line, the server's name and its kind\n"
           "# (VLTLS = library server, VLTOS = object server, followed by the platform).\n";
    for (const DemoServer &s : kServers)
        out << s.name << ' ' << s.kind << '\n';
    if (!out)
        throw ServerError{RC_SERVER_ERROR, REASON_STORE_FAILED, errno};
}

bool DemoDefinesObjServer(const std::string &name)
{
    for (const DemoServer &s : kServers)
        if (s.defined && std::strncmp(s.kind, "VLTOS", 5) == 0 && name == s.name)
            return true;
    return false;
}

void CreateDemoInstallation(Db &db, const std::map<std::string, std::string> &hashes, bool samples)
{
    PutPrivSet("MAXPRIVS", "Every privilege", AllPrivileges());
    PutPrivSet("VLTRESERVED", "Reserved for the system", Privileges({0, 140}));
    PutTalConfig();
    // Language names are kept upper-cased, as the language editor stores them.
    PutLanguage("ENU", "ENGLISH (US)");
    PutUser("VLTADMIN", "MAXPRIVS", "OSDOV01", "DWX.CLLCT001");
    StoreUserPasswordHash("VLTADMIN", hashes.at("VLTADMIN"), false);

    // System index classes 4 and 5 and the key fields of their extension attributes
    // (attributes 12 to 32 and 33 to 39).
    std::vector<int> ext4, ext5;
    for (int n = 12; n <= 32; ++n) {
        PutKeyField(n, "VLT$EXT" + std::to_string(n), 1, 0, 80);
        ext4.push_back(n);
    }
    for (int n = 33; n <= 39; ++n) {
        PutKeyField(n, "VLT$EXT" + std::to_string(n), 1, 0, 80);
        ext5.push_back(n);
    }
    PutIndexClass(4, "VLT$EXT4", "", ext4);
    PutIndexClass(5, "VLT$EXT5", "", ext5);

    int16_t number = 1;
    for (const DemoServer &s : kServers)
        if (s.defined && std::strncmp(s.kind, "VLTOS", 5) == 0)
            PutObjServer(db, s.name, number++, (std::string("Object server ") + (s.kind + 5)).c_str());

    if (!samples)
        return;
    // Viewers log on to the library server to search and read (items at the lowest level,
    // notes at the lowest level) and change their own passwords; they do not administer.
    // Operators administer users, groups and storage with the administration program, and
    // hold what viewers hold (everyone is granted that through the sample access list).
    const std::initializer_list<int> viewer = {0, 140, kPrivLogon, 151, 152, 154, 157, kPrivChangeOwnPassword};
    std::string operatorPrivs = Privileges({1, 2, 3, kPrivAdminProgram, 101, 102, 110});
    AddPrivileges(operatorPrivs, Privileges(viewer));
    PutPrivSet("OPERATOR", "Operators: users, groups and storage", operatorPrivs);
    PutPrivSet("VIEWER", "Look only", Privileges(viewer));
    PutLanguage("DEU", "GERMAN");
    PutLanguage("FRA", "FRENCH");
    // The second sample collection of each defined object server is registered as its first is.
    for (const DemoServer &s : kServers)
        if (s.defined && std::strncmp(s.kind, "VLTOS", 5) == 0)
            Stmt(db.handle(), "INSERT INTO links(server, entity) VALUES(?, 'DWX.CLLCT002')").bind(1, s.name).exec();
    PutUser("CLERK01", "VIEWER", "OSKEP01", "DWX.CLLCT001");
    PutUser("OPER01", "OPERATOR", "OSDOV01", "DWX.CLLCT001");
    for (const char *u : {"CLERK01", "OPER01"})
        StoreUserPasswordHash(u, hashes.at(u), true);
    PutGroup(db, "ADMINS", 1, {"VLTADMIN"});
    PutGroup(db, "CLERKS", 2, {"CLERK01", "OPER01"});

    {
        // Access list: everyone reads, the clerks work with the set OPERATOR.
        QV3_ACCESSLIST a{};
        a.cb = sizeof a;
        a.number = 1;
        a.entryCount = 2;
        VLT_SET(a, name, "PUBLIC");
        VLT_SET(a, description, "Everyone may read");
        QV3_ACCESSENTRY e[2] = {};
        e[0].cb = e[1].cb = sizeof(QV3_ACCESSENTRY);
        e[0].kind = 0;
        VLT_SET(e[0], privSet, "VIEWER");
        e[1].kind = 2;
        VLT_SET(e[1], name, "CLERKS");
        VLT_SET(e[1], privSet, "OPERATOR");
        std::vector<uint8_t> blob(sizeof a + sizeof e);
        std::memcpy(blob.data(), &a, sizeof a);
        std::memcpy(blob.data() + sizeof a, e, sizeof e);
        InsertRecord(kKindAccessList, "PUBLIC", 1, blob.data(), blob.size());
    }

    QV3_ENTITY1 e1{};
    e1.cb = sizeof e1;
    e1.number = 1;
    VLT_SET(e1, name, "DOC");
    VLT_SET(e1, text, "Documents");
    InsertRecord(kKindEntity1, "DOC", 1, &e1, sizeof e1);

    PutKeyField(100, "CUSTNO", 1, 1, 10);
    PutKeyField(101, "INVDATE", 2, 1, 8);
    PutIndexClass(10, "INVOICES", "PUBLIC", {100, 101}, "OSDOV01", "DWX.CLLCT001");
    PutIndexClass(11, "CONTRACTS", "PUBLIC", {100}, "OSKEP01", "DWX.CLLCT001");
    PutText(kKindIndexClass, 10, "DEU", 0, "*INVOICES");
    PutText(kKindIndexClass, 11, "DEU", 0, "*CONTRACTS");

    // Extension items of the sample index classes in the system classes 4 and 5: the class
    // number in the first attribute of each (12 and 33), and a few texts besides. Every
    // attribute of an item holds a value, empty where there is none, as the index-class
    // sheet writes them back.
    struct DemoItem {
        int cls;
        const char *id;
        std::map<int, const char *> values;
    };
    const DemoItem items[] = {
        {4, "X0000000000000001", {{12, "10"}, {19, "1"}, {25, "Invoices received"}, {26, "INV"}}},
        {5, "X0000000000000002", {{33, "10"}, {34, "100"}, {35, "INV"}, {36, "Invoices of the customers"}}},
        {4, "X0000000000000003", {{12, "11"}, {19, "1"}, {25, "Signed contracts"}}},
        {5, "X0000000000000004", {{33, "11"}, {34, "100"}, {36, "Contracts by customer"}}},
    };
    for (const DemoItem &item : items) {
        Stmt(db.handle(), "INSERT INTO items(id, class) VALUES(?, ?)").bind(1, std::string(item.id)).bind(2, item.cls).exec();
        const auto [first, last] = item.cls == 4 ? std::pair{12, 32} : std::pair{33, 39};
        for (int attr = first; attr <= last; ++attr) {
            const auto value = item.values.find(attr);
            Stmt(db.handle(), "INSERT INTO item_attrs(id, attr, value) VALUES(?, ?, ?)")
                .bind(1, std::string(item.id)).bind(2, attr)
                .bind(3, std::string(value != item.values.end() ? value->second : "")).exec();
        }
    }

    // Catalogue objects of type 22, and lists of them (type 23), all for the public access list.
    {
        struct Demo22 {
            const char *id;
            const char *name;
            int16_t number;    // -1: none
            const char *text113;
            const char *text146;
            int32_t switch105;
            int32_t option109;
        };
        const Demo22 objects[] = {
            {"A000000000000001", "Contracts", 1, "", "", 0, 0},
            {"A000000000000002", "Invoices", 2, "Invoices of the customers", "INV", 1, 1},
            {"A000000000000003", "Correspondence", -1, "", "", 1, 0},
        };
        int number = 1;
        for (const Demo22 &o : objects) {
            QV3_ENTITY22 e{};
            e.cb = sizeof e;
            VLT_SET(e, itemName, o.name);
            VLT_SET(e, accessList, "PUBLIC");
            e.number103 = o.number;
            e.switch105 = o.switch105;
            e.option109 = o.option109;
            VLT_SET(e, text113, o.text113);
            VLT_SET(e, text146, o.text146);
            const std::string name = o.name;
            InsertRecord(kKindEntity22, o.id, number++, &e, sizeof e, &name);
        }
        struct Demo23 {
            const char *id;
            const char *name;
            int16_t choice53;
            std::vector<const char *> members;   // type-22 identifiers, in list order
        };
        const Demo23 lists[] = {
            {"B000000000000001", "Archive", 1, {"A000000000000001"}},
            {"B000000000000002", "Customer files", 2, {"A000000000000002", "A000000000000001", "A000000000000003"}},
        };
        number = 1;
        for (const Demo23 &d : lists) {
            QV3_ENTITY23 l{};
            l.cb = sizeof l;
            VLT_SET(l, listName, d.name);
            VLT_SET(l, accessList, "PUBLIC");
            l.choice53 = d.choice53;
            l.memberCount = static_cast<uint16_t>(d.members.size());
            std::vector<uint8_t> blob(sizeof l + d.members.size() * QV3_ENTITY23_MEMBER_SIZE);
            std::memcpy(blob.data(), &l, sizeof l);
            for (size_t i = 0; i < d.members.size(); ++i)
                CopyField(reinterpret_cast<char *>(blob.data() + sizeof l + i * QV3_ENTITY23_MEMBER_SIZE),
                          QV3_ENTITY23_MEMBER_SIZE, d.members[i]);
            const std::string listName = d.name;
            InsertRecord(kKindEntity23, d.id, number++, blob.data(), blob.size(), &listName);
        }
    }

    QV3_LIBSRVCONFIG cfg{};
    if (auto tal = GetRecord(kKindLibSrvConfig, "TALCONFIG"))
        std::memcpy(&cfg, tal->data.data(), sizeof cfg);
    VLT_SET(cfg, name, "NIGHTLY");
    InsertRecord(kKindLibSrvConfig, "NIGHTLY", 0, &cfg, sizeof cfg);
    // A configuration for the public access list, with shorter time-outs and German texts.
    VLT_SET(cfg, name, "PUBLICDE");
    VLT_SET(cfg, language, "DEU");
    cfg.choice64 = 3;
    VLT_SET(cfg, accessList, "PUBLIC");
    cfg.choice85 = 2;
    cfg.timeout111 = 300000;
    cfg.timeout115 = 90500;
    cfg.lowerLimit = 100;
    cfg.upperLimit = 90000;
    cfg.switch56 = 1;
    InsertRecord(kKindLibSrvConfig, "PUBLICDE", 0, &cfg, sizeof cfg);

    // Two indexes of the sample index class: by customer and date, and by date alone.
    PutClassIndex(10, "BYCUSTOMER", 1, {{100, 1}, {101, 2}});
    PutClassIndex(10, "BYDATE", 2, {{101, 1}});
}

namespace {
// The demonstration installation is what a new catalogue holds.
const bool g_registered = (RegisterInstallation({DemoPasswordHashes, CreateDemoInstallation, WriteDemoServerList}), true);
} // namespace

} // namespace vltsrv
