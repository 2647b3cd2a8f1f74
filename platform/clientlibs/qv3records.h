/*
 * qv3records.h - the records exchanged between the system and the client libraries.
 *
 * Every record is byte-packed and little-endian, with the field offsets the libraries and
 * the system agree on. The target is 64-bit: a field that holds a pointer, a handle or a
 * number in place of a pointer is 8 bytes wide, and the fields after it move accordingly.
 * Records without such fields keep their exact historic sizes. Size fields and reply
 * strides are always taken with sizeof(), never written as literals.
 *
 * Pointer members of these packed records may sit at unaligned offsets. Access through
 * the member itself is fine (the compiler knows the record is packed); when reading or
 * writing such a field in a raw byte buffer use Qv3GetPtr / Qv3SetPtr (memcpy).
 * Never bind a packed field to a reference (const T&, e.g. std::min, EXPECT_EQ): copy it
 * first, for example with a unary plus (EXPECT_EQ(+block.count, 3)).
 *
 * The header compiles as C and as C++.
 */
#ifndef QV3RECORDS_H
#define QV3RECORDS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
#define QV3_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define QV3_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* A library handle (library-server session, storage-management session, open item). */
typedef intptr_t QV3HANDLE;

#define QV3_CHECK_SIZE(T, n) QV3_STATIC_ASSERT(sizeof(T) == (n), #T " has the wrong size")
#define QV3_CHECK_OFFSET(T, f, n) QV3_STATIC_ASSERT(offsetof(T, f) == (n), #T "." #f " is at the wrong offset")

#pragma pack(push, 1)

/* ---------------------------------------------------------------------------------------
 * Result block: passed last to every library call.
 * ------------------------------------------------------------------------------------- */
typedef struct QV3_RESULT {
    int32_t cb;            /* size of the block: sizeof(QV3_RESULT) when made by AllocResult */
    int32_t rc;            /* return code as the library records it */
    int16_t reserved1;
    int16_t kind;          /* reply kind (privilege test: the tested value; reads: 1 = present) */
    intptr_t data;         /* reply buffer owned by the library, or a number in place of one */
    intptr_t count;        /* number of records at data; the logon's information record */
    int32_t reason;        /* reason code qualifying rc */
    int32_t extRc;         /* extended return code (may be negative) */
    uint8_t reserved2[16];
} QV3_RESULT;
QV3_CHECK_SIZE(QV3_RESULT, 52);
QV3_CHECK_OFFSET(QV3_RESULT, rc, 4);
QV3_CHECK_OFFSET(QV3_RESULT, kind, 10);
QV3_CHECK_OFFSET(QV3_RESULT, data, 12);
QV3_CHECK_OFFSET(QV3_RESULT, count, 20);
QV3_CHECK_OFFSET(QV3_RESULT, reason, 28);
QV3_CHECK_OFFSET(QV3_RESULT, extRc, 32);
QV3_CHECK_OFFSET(QV3_RESULT, reserved2, 36);

/* What still names an object whose delete was refused as in use (6064): the block's kind is
 * then QV3_REPLY_INUSE and its data points to one such record, a reply released like any
 * other. Type codes are the object type codes of the system's kinds; a referrer type of 0
 * stands for the caller's own logon (a user who deletes the user ID they are logged on with). */
#define QV3_REPLY_INUSE 6064
typedef struct QV3_INUSE {
    int32_t cb;              /* 170 */
    int16_t objectType;      /* the object that was to be deleted */
    int16_t referrerType;    /* what names it; 0: the caller's own logon */
    char objectName[81];     /* NUL-terminated */
    char referrerName[81];
} QV3_INUSE;
QV3_CHECK_SIZE(QV3_INUSE, 170);
QV3_CHECK_OFFSET(QV3_INUSE, objectType, 4);
QV3_CHECK_OFFSET(QV3_INUSE, referrerType, 6);
QV3_CHECK_OFFSET(QV3_INUSE, objectName, 8);
QV3_CHECK_OFFSET(QV3_INUSE, referrerName, 89);

/* An object server's rename that is stored, but that the server references of other object
 * servers could not follow yet (8411): the block's kind is then QV3_REPLY_REFERENCES_BEHIND and
 * its data a NUL-terminated text, the names of those object servers with ", " between them (a
 * reply released like any other). Each of them follows the rename when it is next opened. */
#define QV3_REPLY_REFERENCES_BEHIND 8411

/* ---------------------------------------------------------------------------------------
 * Session library (VLTSES)
 * ------------------------------------------------------------------------------------- */

/* Logon information, returned by the logon through the result block's count field and
 * released with the buffer-release call. The system reads language and privileges. */
typedef struct QV3_LOGONINFO {
    int32_t cb;
    char userId[9];
    char reserved1[3];
    char language[4];      /* the user's language code */
    char privSetName[27];  /* name of the user's privilege set */
    char reserved2[5];
    char privs[401];       /* one '1' or '0' per privilege number from 0, at most 400 */
    char reserved3[3];
    int32_t daysLeft;      /* days until the password expires, -1 when it never does */
} QV3_LOGONINFO;
QV3_CHECK_SIZE(QV3_LOGONINFO, 460);
QV3_CHECK_OFFSET(QV3_LOGONINFO, userId, 4);
QV3_CHECK_OFFSET(QV3_LOGONINFO, language, 16);
QV3_CHECK_OFFSET(QV3_LOGONINFO, privSetName, 20);
QV3_CHECK_OFFSET(QV3_LOGONINFO, privs, 52);
QV3_CHECK_OFFSET(QV3_LOGONINFO, daysLeft, 456);

/* Request of the item search (VLTSES ordinal 25). */
typedef struct QV3_SEARCH {
    int32_t cb;            /* sizeof(QV3_SEARCH) */
    int32_t request1;
    int32_t request2;
    char *query;           /* NUL-terminated query text */
    int16_t classNo;       /* index class searched */
    int16_t reserved;      /* 0 */
} QV3_SEARCH;
QV3_CHECK_SIZE(QV3_SEARCH, 24);
QV3_CHECK_OFFSET(QV3_SEARCH, request1, 4);
QV3_CHECK_OFFSET(QV3_SEARCH, request2, 8);
QV3_CHECK_OFFSET(QV3_SEARCH, query, 12);
QV3_CHECK_OFFSET(QV3_SEARCH, classNo, 20);
QV3_CHECK_OFFSET(QV3_SEARCH, reserved, 22);

/* Attribute value of an item create (VLTSES ordinal 6); an array, one per position. */
typedef struct QV3_ATTRVALUE {
    int32_t cb;            /* sizeof(QV3_ATTRVALUE) */
    char *value;           /* NUL-terminated text, NULL when the position has no value */
    int32_t reserved1;     /* 0 */
    int16_t attrNo;        /* attribute number */
    int16_t reserved2;     /* 0 */
} QV3_ATTRVALUE;
QV3_CHECK_SIZE(QV3_ATTRVALUE, 20);
QV3_CHECK_OFFSET(QV3_ATTRVALUE, value, 4);
QV3_CHECK_OFFSET(QV3_ATTRVALUE, reserved1, 12);
QV3_CHECK_OFFSET(QV3_ATTRVALUE, attrNo, 16);
QV3_CHECK_OFFSET(QV3_ATTRVALUE, reserved2, 18);

/* ---------------------------------------------------------------------------------------
 * Administration library (VLTADM)
 * ------------------------------------------------------------------------------------- */

/* One entry of the configured-server list (VLTADM ordinal 93). */
typedef struct QV3_SERVERENTRY {
    int32_t reserved;
    char name[36];         /* server name */
    char serverKind[9];    /* "VLTLS"/"VLTOS" followed by the platform, e.g. "VLTOSKEP" */
} QV3_SERVERENTRY;
QV3_CHECK_SIZE(QV3_SERVERENTRY, 49);
QV3_CHECK_OFFSET(QV3_SERVERENTRY, name, 4);
QV3_CHECK_OFFSET(QV3_SERVERENTRY, serverKind, 40);

/* Privilege set (VLTADM ordinals 40, 42). */
typedef struct QV3_PRIVSET {
    int32_t cb;            /* sizeof(QV3_PRIVSET) = 689 */
    int16_t flags;
    char name[27];
    char description[255];
    char privs[401];       /* '0'/'1' per privilege number, at most 400 */
} QV3_PRIVSET;
QV3_CHECK_SIZE(QV3_PRIVSET, 689);
QV3_CHECK_OFFSET(QV3_PRIVSET, flags, 4);
QV3_CHECK_OFFSET(QV3_PRIVSET, name, 6);
QV3_CHECK_OFFSET(QV3_PRIVSET, description, 33);
QV3_CHECK_OFFSET(QV3_PRIVSET, privs, 288);

/* User (VLTADM ordinals 44 to 47). */
typedef struct QV3_USER {
    int32_t cb;            /* 250 */
    char id[27];           /* current ID; for a rename the old ID */
    char newId[27];
    char password[9];
    char privSet[27];
    char folder[17];
    char secondId[31];
    char objServer[27];
    char collection[81];
} QV3_USER;
QV3_CHECK_SIZE(QV3_USER, 250);
QV3_CHECK_OFFSET(QV3_USER, id, 4);
QV3_CHECK_OFFSET(QV3_USER, newId, 31);
QV3_CHECK_OFFSET(QV3_USER, password, 58);
QV3_CHECK_OFFSET(QV3_USER, privSet, 67);
QV3_CHECK_OFFSET(QV3_USER, folder, 94);
QV3_CHECK_OFFSET(QV3_USER, secondId, 111);
QV3_CHECK_OFFSET(QV3_USER, objServer, 142);
QV3_CHECK_OFFSET(QV3_USER, collection, 169);

/* Change mask of the user update (VLTADM ordinal 45). */
#define QV3_USER_CHANGE_PASSWORD   0x01
#define QV3_USER_CHANGE_PRIVSET    0x02
#define QV3_USER_CHANGE_OBJSERVER  0x40
#define QV3_USER_CHANGE_COLLECTION 0x80

/* User group (VLTADM ordinals 48, 57 to 63); member replies use the same shape. */
typedef struct QV3_USERGROUP {
    int32_t cb;            /* 35 */
    int32_t number;        /* group number in replies, 0 when sent */
    char name[27];
} QV3_USERGROUP;
QV3_CHECK_SIZE(QV3_USERGROUP, 35);
QV3_CHECK_OFFSET(QV3_USERGROUP, number, 4);
QV3_CHECK_OFFSET(QV3_USERGROUP, name, 8);

/* One entry of an access list. */
typedef struct QV3_ACCESSENTRY {
    int32_t cb;            /* 66 */
    int32_t state;         /* 1 added, 3 removed, 0 in replies */
    int32_t kind;          /* 3 user, 2 group, 0 everyone */
    char name[27];
    char privSet[27];
} QV3_ACCESSENTRY;
QV3_CHECK_SIZE(QV3_ACCESSENTRY, 66);
QV3_CHECK_OFFSET(QV3_ACCESSENTRY, state, 4);
QV3_CHECK_OFFSET(QV3_ACCESSENTRY, kind, 8);
QV3_CHECK_OFFSET(QV3_ACCESSENTRY, name, 12);
QV3_CHECK_OFFSET(QV3_ACCESSENTRY, privSet, 39);

/* Access list (VLTADM ordinals 11, 34). The entries pointer makes it 294 bytes. */
typedef struct QV3_ACCESSLIST {
    int32_t cb;            /* sizeof(QV3_ACCESSLIST) */
    int32_t number;        /* list number in replies, 0 when sent */
    char name[18];
    char description[256];
    int32_t entryCount;
    QV3_ACCESSENTRY *entries;  /* NULL when there are none */
} QV3_ACCESSLIST;
QV3_CHECK_SIZE(QV3_ACCESSLIST, 294);
QV3_CHECK_OFFSET(QV3_ACCESSLIST, number, 4);
QV3_CHECK_OFFSET(QV3_ACCESSLIST, name, 8);
QV3_CHECK_OFFSET(QV3_ACCESSLIST, description, 26);
QV3_CHECK_OFFSET(QV3_ACCESSLIST, entryCount, 282);
QV3_CHECK_OFFSET(QV3_ACCESSLIST, entries, 286);

/* Catalogue object of type 1 (VLTADM ordinals 37 to 39). */
typedef struct QV3_ENTITY1 {
    int32_t cb;            /* 56 */
    int16_t number;
    char name[9];
    char text[41];
} QV3_ENTITY1;
QV3_CHECK_SIZE(QV3_ENTITY1, 56);
QV3_CHECK_OFFSET(QV3_ENTITY1, number, 4);
QV3_CHECK_OFFSET(QV3_ENTITY1, name, 6);
QV3_CHECK_OFFSET(QV3_ENTITY1, text, 15);

/* Language (VLTADM ordinal 90); also the shape of the per-language texts and names
 * (ordinals 102 to 104): code at 4, text at 8. */
typedef struct QV3_LANGUAGE {
    int32_t reserved;
    char code[4];
    char name[33];
} QV3_LANGUAGE;
QV3_CHECK_SIZE(QV3_LANGUAGE, 41);
QV3_CHECK_OFFSET(QV3_LANGUAGE, code, 4);
QV3_CHECK_OFFSET(QV3_LANGUAGE, name, 8);

/* Library-server configuration (VLTADM ordinals 98 to 101). */
typedef struct QV3_LIBSRVCONFIG {
    int32_t cb;            /* 129 */
    char name[17];
    char keptText[9];
    char language[4];
    uint16_t value34;
    int32_t value36;
    int32_t switch40;
    uint32_t lowerLimit;
    uint32_t upperLimit;
    int16_t count52;
    uint16_t count54;
    int32_t switch56;
    int32_t switch60;
    int32_t choice64;
    char accessList[17];
    int32_t choice85;
    int16_t keptValue;
    int32_t switch91;
    uint16_t value95;
    uint16_t value97;
    int32_t switch99;
    int32_t switch103;
    uint32_t value107;
    int32_t timeout111;
    int32_t timeout115;
    uint16_t count119;
    int16_t bits121;
    int16_t choice123;
    int32_t flags;
} QV3_LIBSRVCONFIG;
QV3_CHECK_SIZE(QV3_LIBSRVCONFIG, 129);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, name, 4);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, keptText, 21);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, language, 30);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, value34, 34);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, value36, 36);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, switch40, 40);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, lowerLimit, 44);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, upperLimit, 48);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, count52, 52);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, count54, 54);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, switch56, 56);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, switch60, 60);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, choice64, 64);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, accessList, 68);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, choice85, 85);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, keptValue, 89);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, switch91, 91);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, value95, 95);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, value97, 97);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, switch99, 99);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, switch103, 103);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, value107, 107);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, timeout111, 111);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, timeout115, 115);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, count119, 119);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, bits121, 121);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, choice123, 123);
QV3_CHECK_OFFSET(QV3_LIBSRVCONFIG, flags, 125);

/* List entry of catalogue objects of types 22 and 23 (VLTADM ordinals 13, 14). */
typedef struct QV3_ENTITYENTRY {
    int32_t reserved;
    char identifier[17];
    char name[81];
} QV3_ENTITYENTRY;
QV3_CHECK_SIZE(QV3_ENTITYENTRY, 102);
QV3_CHECK_OFFSET(QV3_ENTITYENTRY, identifier, 4);
QV3_CHECK_OFFSET(QV3_ENTITYENTRY, name, 21);

/* Catalogue object of type 22 (VLTADM ordinals 19, 82, 86 to 88). */
typedef struct QV3_ENTITY22 {
    int32_t cb;            /* 556 */
    char itemName[81];
    char accessList[18];
    int16_t number103;     /* 0..9999, -1 for none */
    int32_t switch105;
    int32_t option109;
    char text113[33];
    char text146[9];
    char keptText[401];
} QV3_ENTITY22;
QV3_CHECK_SIZE(QV3_ENTITY22, 556);
QV3_CHECK_OFFSET(QV3_ENTITY22, itemName, 4);
QV3_CHECK_OFFSET(QV3_ENTITY22, accessList, 85);
QV3_CHECK_OFFSET(QV3_ENTITY22, number103, 103);
QV3_CHECK_OFFSET(QV3_ENTITY22, switch105, 105);
QV3_CHECK_OFFSET(QV3_ENTITY22, option109, 109);
QV3_CHECK_OFFSET(QV3_ENTITY22, text113, 113);
QV3_CHECK_OFFSET(QV3_ENTITY22, text146, 146);
QV3_CHECK_OFFSET(QV3_ENTITY22, keptText, 155);

/* Width of one member identifier of a type-23 object. */
#define QV3_ENTITY23_MEMBER_SIZE 17
/* The most members a type-23 record can count (its member count has 16 bits). */
#define QV3_ENTITY23_MAX_MEMBERS 65535

/* Catalogue object of type 23 (VLTADM ordinals 21, 83 to 85). The member pointer makes
 * it 468 bytes. */
typedef struct QV3_ENTITY23 {
    int32_t cb;            /* sizeof(QV3_ENTITY23) */
    char listName[31];
    char accessList[18];
    int16_t choice53;      /* 1 or 2 */
    int16_t keptValue;
    uint16_t memberCount;
    char *members;         /* memberCount identifiers of QV3_ENTITY23_MEMBER_SIZE bytes */
    char keptText[401];
} QV3_ENTITY23;
QV3_CHECK_SIZE(QV3_ENTITY23, 468);
QV3_CHECK_OFFSET(QV3_ENTITY23, listName, 4);
QV3_CHECK_OFFSET(QV3_ENTITY23, accessList, 35);
QV3_CHECK_OFFSET(QV3_ENTITY23, choice53, 53);
QV3_CHECK_OFFSET(QV3_ENTITY23, keptValue, 55);
QV3_CHECK_OFFSET(QV3_ENTITY23, memberCount, 57);
QV3_CHECK_OFFSET(QV3_ENTITY23, members, 59);
QV3_CHECK_OFFSET(QV3_ENTITY23, keptText, 67);

/* Key-field list entry (VLTADM ordinal 12). */
typedef struct QV3_KEYFIELDENTRY {
    int32_t reserved;
    int16_t number;
    char name[33];
    char text[41];
} QV3_KEYFIELDENTRY;
QV3_CHECK_SIZE(QV3_KEYFIELDENTRY, 80);
QV3_CHECK_OFFSET(QV3_KEYFIELDENTRY, number, 4);
QV3_CHECK_OFFSET(QV3_KEYFIELDENTRY, name, 6);
QV3_CHECK_OFFSET(QV3_KEYFIELDENTRY, text, 39);

/* Key-field attribute record (VLTADM ordinals 49, 51; VLTSES ordinal 8). */
typedef struct QV3_KEYFIELD {
    int32_t cb;            /* 75 */
    int32_t attrFlag;
    int32_t attrValue;
    int32_t yesNoB;
    int32_t lowerLimit;
    int32_t upperLimit;
    int32_t subType;
    int16_t dataType;
    int16_t yesNoA;
    int16_t yesNoC;        /* the "indexed" attribute: 1 or 0 */
    int16_t yesNoD;
    int16_t yesNoE;
    char name[33];
    char language[4];
} QV3_KEYFIELD;
QV3_CHECK_SIZE(QV3_KEYFIELD, 75);
QV3_CHECK_OFFSET(QV3_KEYFIELD, attrFlag, 4);
QV3_CHECK_OFFSET(QV3_KEYFIELD, attrValue, 8);
QV3_CHECK_OFFSET(QV3_KEYFIELD, yesNoB, 12);
QV3_CHECK_OFFSET(QV3_KEYFIELD, lowerLimit, 16);
QV3_CHECK_OFFSET(QV3_KEYFIELD, upperLimit, 20);
QV3_CHECK_OFFSET(QV3_KEYFIELD, subType, 24);
QV3_CHECK_OFFSET(QV3_KEYFIELD, dataType, 28);
QV3_CHECK_OFFSET(QV3_KEYFIELD, yesNoA, 30);
QV3_CHECK_OFFSET(QV3_KEYFIELD, yesNoC, 32);
QV3_CHECK_OFFSET(QV3_KEYFIELD, yesNoD, 34);
QV3_CHECK_OFFSET(QV3_KEYFIELD, yesNoE, 36);
QV3_CHECK_OFFSET(QV3_KEYFIELD, name, 38);
QV3_CHECK_OFFSET(QV3_KEYFIELD, language, 71);

/* Index-class list entry (VLTSES ordinals 19, 20). */
typedef struct QV3_INDEXCLASSENTRY {
    int32_t reserved;
    int16_t number;
    char name[33];
    char text[41];
} QV3_INDEXCLASSENTRY;
QV3_CHECK_SIZE(QV3_INDEXCLASSENTRY, 80);
QV3_CHECK_OFFSET(QV3_INDEXCLASSENTRY, number, 4);
QV3_CHECK_OFFSET(QV3_INDEXCLASSENTRY, name, 6);
QV3_CHECK_OFFSET(QV3_INDEXCLASSENTRY, text, 39);

/* One key field of an index-class definition. */
typedef struct QV3_INDEXCLASSFIELD {
    int32_t cb;            /* 14 */
    int32_t flag;          /* 0 or 1 */
    int32_t attr;          /* 2, 4 or 6; 0 when none was known */
    int16_t keyFieldNo;
} QV3_INDEXCLASSFIELD;
QV3_CHECK_SIZE(QV3_INDEXCLASSFIELD, 14);
QV3_CHECK_OFFSET(QV3_INDEXCLASSFIELD, flag, 4);
QV3_CHECK_OFFSET(QV3_INDEXCLASSFIELD, attr, 8);
QV3_CHECK_OFFSET(QV3_INDEXCLASSFIELD, keyFieldNo, 12);

/* Index-class definition (VLTSES ordinal 10; VLTADM ordinals 52, 54). The field pointer
 * makes it 170 bytes. */
typedef struct QV3_INDEXCLASS {
    int32_t cb;            /* sizeof(QV3_INDEXCLASS) */
    QV3_INDEXCLASSFIELD *fields;  /* fieldCount entries, NULL when none */
    int16_t fieldCount;
    int16_t reserved;
    int16_t classNo;
    int16_t kind2ClassNo;
    char accessList[18];
    char language[4];
    char name[74];
    char text112[45];      /* historic offset 112 */
    char text157[9];       /* historic offset 157 */
} QV3_INDEXCLASS;
QV3_CHECK_SIZE(QV3_INDEXCLASS, 170);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, fields, 4);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, fieldCount, 12);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, reserved, 14);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, classNo, 16);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, kind2ClassNo, 18);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, accessList, 20);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, language, 38);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, name, 42);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, text112, 116);
QV3_CHECK_OFFSET(QV3_INDEXCLASS, text157, 161);

/* One part of a class index. */
typedef struct QV3_CLASSINDEXPART {
    int32_t cb;            /* 8 */
    int16_t keyFieldNo;
    int16_t option;        /* 1 or 2, 0 when none */
} QV3_CLASSINDEXPART;
QV3_CHECK_SIZE(QV3_CLASSINDEXPART, 8);
QV3_CHECK_OFFSET(QV3_CLASSINDEXPART, keyFieldNo, 4);
QV3_CHECK_OFFSET(QV3_CLASSINDEXPART, option, 6);

/* Class index (VLTSES ordinal 9; VLTADM ordinal 91). The parts pointer makes it 37 bytes;
 * list replies use a stride of sizeof(QV3_CLASSINDEX). */
typedef struct QV3_CLASSINDEX {
    int32_t cb;            /* sizeof(QV3_CLASSINDEX) */
    int32_t option;        /* 1 or 2 */
    QV3_CLASSINDEXPART *parts;  /* NULL when none */
    int16_t partCount;
    char name[19];
} QV3_CLASSINDEX;
QV3_CHECK_SIZE(QV3_CLASSINDEX, 37);
QV3_CHECK_OFFSET(QV3_CLASSINDEX, option, 4);
QV3_CHECK_OFFSET(QV3_CLASSINDEX, parts, 8);
QV3_CHECK_OFFSET(QV3_CLASSINDEX, partCount, 16);
QV3_CHECK_OFFSET(QV3_CLASSINDEX, name, 18);

/* Object-server definition (VLTADM ordinals 55, 80). */
typedef struct QV3_OBJSERVER {
    int32_t cb;            /* 151 */
    int16_t value;         /* the server's number, kept from the server */
    int16_t flags;
    int32_t kindSNumber;
    char text27[27];
    char kindACode[5];
    char code[5];
    char text9[9];
    char name[27];
    char kind;             /* 'A', 'S' or ' ' */
    char kindSText[62];
    int16_t reserved1;
    uint8_t reserved2;
} QV3_OBJSERVER;
QV3_CHECK_SIZE(QV3_OBJSERVER, 151);
QV3_CHECK_OFFSET(QV3_OBJSERVER, value, 4);
QV3_CHECK_OFFSET(QV3_OBJSERVER, flags, 6);
QV3_CHECK_OFFSET(QV3_OBJSERVER, kindSNumber, 8);
QV3_CHECK_OFFSET(QV3_OBJSERVER, text27, 12);
QV3_CHECK_OFFSET(QV3_OBJSERVER, kindACode, 39);
QV3_CHECK_OFFSET(QV3_OBJSERVER, code, 44);
QV3_CHECK_OFFSET(QV3_OBJSERVER, text9, 49);
QV3_CHECK_OFFSET(QV3_OBJSERVER, name, 58);
QV3_CHECK_OFFSET(QV3_OBJSERVER, kind, 85);
QV3_CHECK_OFFSET(QV3_OBJSERVER, kindSText, 86);
QV3_CHECK_OFFSET(QV3_OBJSERVER, reserved1, 148);
QV3_CHECK_OFFSET(QV3_OBJSERVER, reserved2, 150);

/* One storage-entity-1 registration of an object server (reply of VLTADM ordinal 56: the
 * reply data begins with a 4-byte header, then `count` entries). */
typedef struct QV3_ENTITY1LINK {
    int16_t number;        /* the registration's number */
    int16_t value2;
    char name[85];         /* registered storage-entity-1 name */
} QV3_ENTITY1LINK;
QV3_CHECK_SIZE(QV3_ENTITY1LINK, 89);
QV3_CHECK_OFFSET(QV3_ENTITY1LINK, value2, 2);
QV3_CHECK_OFFSET(QV3_ENTITY1LINK, name, 4);
#define QV3_ENTITY1LINK_HEADER 4

/* ---------------------------------------------------------------------------------------
 * Storage-management records (VLTSTOR): storage entities, object-server configuration.
 * Maintained by the storage-management library; add them below this line.
 * ------------------------------------------------------------------------------------- */

/* Entity numbers of the storage-management library. */
#define QV3_SENTITY_1 1    /* storage entity 1: ties an entity 6 to an entity 2 valid for it */
#define QV3_SENTITY_2 2    /* storage entity 2: a set of entity-4 entities */
#define QV3_SENTITY_3 3    /* storage entity 3: kind 1 ordered entity-5 list, kind 2 remote */
#define QV3_SENTITY_4 4    /* storage entity 4: volumes; also the drive records of DOV servers */
#define QV3_SENTITY_5 5    /* storage entity 5: devices with drive letters */
#define QV3_SENTITY_6 6    /* storage entity 6: ordered steps over entity-3 entities */
#define QV3_SENTITY_7 7    /* object-server configuration */
#define QV3_SENTITY_8 8    /* storage settings of the object server (one, without a name) */
#define QV3_SENTITY_11 11  /* storage entity 11: names another object server */

/* Storage entity 1 (Qv3VOXCreateEntity / UpdateEntity / QueryEntityInfo, entity 1). */
typedef struct QV3_STORAGEENTITY1 {
    int32_t entity;        /* 1 */
    int16_t cb;            /* 97 */
    uint8_t reserved1[4];  /* 0 */
    char name[45];
    char entity2Name[33];  /* storage entity 2 used */
    char entity6Name[9];   /* storage entity 6 used */
} QV3_STORAGEENTITY1;
QV3_CHECK_SIZE(QV3_STORAGEENTITY1, 97);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY1, cb, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY1, reserved1, 6);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY1, name, 10);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY1, entity2Name, 55);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY1, entity6Name, 88);

/* Storage entity 2. */
typedef struct QV3_STORAGEENTITY2 {
    int32_t entity;  /* 2 */
    int16_t cb;      /* 41 */
    char name[35];   /* at most 34 characters */
} QV3_STORAGEENTITY2;
QV3_CHECK_SIZE(QV3_STORAGEENTITY2, 41);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY2, cb, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY2, name, 6);

/* Storage entity 3. */
typedef struct QV3_STORAGEENTITY3 {
    int32_t entity;         /* 3 */
    int32_t kind;           /* 1 or 2 */
    int32_t value;
    int16_t cb;             /* 115 */
    char name[9];
    char entity11Name[27];
    char entity1Name[45];
    char text8[9];
    char text10[11];
} QV3_STORAGEENTITY3;
QV3_CHECK_SIZE(QV3_STORAGEENTITY3, 115);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, kind, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, value, 8);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, cb, 12);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, name, 14);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, entity11Name, 23);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, entity1Name, 50);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, text8, 95);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY3, text10, 104);

/* Storage entity 4; also the layout of the drive records that a DOV server reports. */
typedef struct QV3_STORAGEENTITY4 {
    int32_t entity;          /* 4 */
    char text255[255];
    char longName[1024];     /* the name on DOV servers */
    char longText[1024];
    int16_t word2;
    char entity5Name[9];
    char shortName[33];      /* the name on LUR, BAZ and KEP servers */
    int32_t value2;
    double capacity;
    int32_t value3;
    int32_t value4;
    int32_t value1;
    int16_t kind;            /* 0 or 99 */
    int16_t word1;
    int16_t cb;              /* 2530 */
    char letter;             /* 'U', 'O', 'A' or 'F' */
    char text128[129];
    char text9[10];
    char entity3Name[9];
} QV3_STORAGEENTITY4;
QV3_CHECK_SIZE(QV3_STORAGEENTITY4, 2530);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, text255, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, longName, 259);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, longText, 1283);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, word2, 2307);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, entity5Name, 2309);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, shortName, 2318);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, value2, 2351);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, capacity, 2355);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, value3, 2363);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, value4, 2367);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, value1, 2371);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, kind, 2375);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, word1, 2377);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, cb, 2379);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, letter, 2381);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, text128, 2382);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, text9, 2511);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY4, entity3Name, 2521);

/* Storage entity 5. */
typedef struct QV3_STORAGEENTITY5 {
    int32_t entity;      /* 5 */
    int32_t driveMask;   /* bit i = drive letter 'A' + i, bits 0 to 25 */
    int32_t option;      /* 0 or 1 */
    char code[9];        /* not NUL-terminated when 9 long */
    int16_t kind;        /* 2: takes no drive letters */
    int16_t cb;          /* 244 */
    char name[9];
    char text[81];
    char longText[129];
} QV3_STORAGEENTITY5;
QV3_CHECK_SIZE(QV3_STORAGEENTITY5, 244);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, driveMask, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, option, 8);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, code, 12);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, kind, 21);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, cb, 23);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, name, 25);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, text, 34);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY5, longText, 115);

/* One step of a storage entity 6; the steps lie one after the other (stride 25). */
typedef struct QV3_STORAGEENTITY6STEP {
    int32_t reserved0;    /* 0 */
    int32_t value;        /* 0 in the final entry */
    int32_t reserved8;    /* 0 */
    int32_t reserved12;   /* 0 */
    char entityName[9];   /* a storage entity 3 */
} QV3_STORAGEENTITY6STEP;
QV3_CHECK_SIZE(QV3_STORAGEENTITY6STEP, 25);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6STEP, value, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6STEP, reserved8, 8);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6STEP, reserved12, 12);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6STEP, entityName, 16);

/* Storage entity 6. It holds the address of its step array, so that field is pointer-wide
 * (8 bytes) and the fields after it move by 4: the record is 46 bytes; cb and the reply
 * stride are sizeof(QV3_STORAGEENTITY6). In a reply, steps point into the reply buffer. */
typedef struct QV3_STORAGEENTITY6 {
    int32_t entity;       /* 6 */
    int32_t setting1;
    int32_t setting2;
    int32_t setting3;
    intptr_t steps;       /* QV3_STORAGEENTITY6STEP[stepCount] */
    int16_t cb;           /* sizeof(QV3_STORAGEENTITY6) */
    uint16_t stepCount;   /* the final entry included */
    char name[9];
    char code[9];
} QV3_STORAGEENTITY6;
QV3_CHECK_SIZE(QV3_STORAGEENTITY6, 46);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, setting1, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, setting2, 8);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, setting3, 12);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, steps, 16);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, cb, 24);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, stepCount, 26);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, name, 28);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY6, code, 37);

/* One day of an object-server configuration's weekly schedule. */
typedef struct QV3_CONFIGDAY {
    char hh[3];        /* two digits of the start hour, third byte 0 */
    char mm[3];        /* two digits of the start minute, third byte 0 */
    int16_t minutes;   /* length of the window, 0 to 1440 */
} QV3_CONFIGDAY;
QV3_CHECK_SIZE(QV3_CONFIGDAY, 8);
QV3_CHECK_OFFSET(QV3_CONFIGDAY, mm, 3);
QV3_CHECK_OFFSET(QV3_CONFIGDAY, minutes, 6);

/* Object-server configuration (storage entity 7). */
typedef struct QV3_OBJSERVERCONFIG {
    int32_t entity;        /* 7 */
    int32_t value4;
    int16_t configNumber;
    int32_t timeout1;      /* milliseconds, -1 = none */
    int32_t timeout2;
    int32_t timeout3;
    int32_t timeout4;
    int16_t duration1;     /* minutes */
    int16_t duration2;
    int16_t duration3;
    int16_t value1;
    int16_t value2;
    QV3_CONFIGDAY days[7];
    int16_t value92;
    int16_t cb;            /* 212 */
    char name[17];         /* at most 16 characters */
    char text[81];
    int32_t value194;
    int16_t value198;
    int32_t value200;
    int16_t value204;
    int16_t value206;
    int32_t value208;
} QV3_OBJSERVERCONFIG;
QV3_CHECK_SIZE(QV3_OBJSERVERCONFIG, 212);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value4, 4);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, configNumber, 8);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, timeout1, 10);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, timeout2, 14);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, timeout3, 18);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, timeout4, 22);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, duration1, 26);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, duration2, 28);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, duration3, 30);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value1, 32);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value2, 34);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, days, 36);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value92, 92);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, cb, 94);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, name, 96);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, text, 113);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value194, 194);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value198, 198);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value200, 200);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value204, 204);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value206, 206);
QV3_CHECK_OFFSET(QV3_OBJSERVERCONFIG, value208, 208);

/* Storage settings of an object server (storage entity 8; one per server, no name). */
typedef struct QV3_STORAGEENTITY8 {
    int32_t entity;        /* 8 */
    int16_t flag;          /* the client sets 1 on every save */
    double maxSize;        /* megabytes */
    double currentSize;    /* bytes; kept by the server, an update cannot change it */
    uint16_t highPercent;
    uint16_t lowPercent;
    int16_t cb;            /* 1052 */
    char path[1024];
} QV3_STORAGEENTITY8;
QV3_CHECK_SIZE(QV3_STORAGEENTITY8, 1052);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY8, flag, 4);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY8, maxSize, 6);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY8, currentSize, 14);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY8, highPercent, 22);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY8, lowPercent, 24);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY8, cb, 26);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY8, path, 28);

/* Storage entity 11: unlike the others it begins with its size. */
typedef struct QV3_STORAGEENTITY11 {
    int16_t cb;            /* 37 */
    int32_t entity;        /* 11 */
    int32_t reserved1;     /* 0 */
    char serverName[27];   /* the other object server; also the entity's name */
} QV3_STORAGEENTITY11;
QV3_CHECK_SIZE(QV3_STORAGEENTITY11, 37);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY11, entity, 2);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY11, reserved1, 6);
QV3_CHECK_OFFSET(QV3_STORAGEENTITY11, serverName, 10);

/* One slot of an association reply (Qv3VOXQueryAssociatedEntityInfo): a NUL-terminated name
 * at the start of 1024 bytes. */
typedef struct QV3_NAMESLOT {
    char name[1024];
} QV3_NAMESLOT;
QV3_CHECK_SIZE(QV3_NAMESLOT, 1024);

/* ---------------------------------------------------------------------------------------
 * End of the storage-management records.
 * ------------------------------------------------------------------------------------- */

#pragma pack(pop)

/* Reads/writes a pointer-wide field at any (possibly unaligned) address. */
static inline intptr_t Qv3GetPtr(const void *at)
{
    intptr_t v;
    memcpy(&v, at, sizeof v);
    return v;
}

static inline void Qv3SetPtr(void *at, intptr_t v)
{
    memcpy(at, &v, sizeof v);
}

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV3RECORDS_H */
