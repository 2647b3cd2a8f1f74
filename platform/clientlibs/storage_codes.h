/*
 * storage_codes.h - return codes of the storage-management library (VLTSTOR, Qv3VOX*).
 * Every code is 16-bit; what each one means and how it is reached is listed in
 * platform/clientlibs/README.md ("Storage management").
 */
#ifndef STORAGE_CODES_H
#define STORAGE_CODES_H

#define QV3_SRC_OK                    0
#define QV3_SRC_LOGON_REFUSED      9942  /* user ID or password not accepted by the library server */
#define QV3_SRC_SERVER_UNKNOWN     9943  /* no object server of that name is configured */
#define QV3_SRC_NOT_LOGGED_ON      9944  /* handle 0, logged off, or never issued */
#define QV3_SRC_ENTITY_UNKNOWN     9945  /* the entity number is not one the library keeps */
#define QV3_SRC_RECORD_INVALID     9946  /* record missing, or its entity number or size field wrong */
#define QV3_SRC_NAME_MISSING       9947  /* a name is required and was missing or blank */
#define QV3_SRC_NOT_FOUND          9949  /* no entity of that number and name */
#define QV3_SRC_NOT_ASSOCIATED     9954  /* disassociate: the pair is not associated (success for the caller) */
#define QV3_SRC_DUPLICATE          9955  /* another entity of that number already has the name */
#define QV3_SRC_NOT_ALLOWED        9957  /* the operation does not apply to this entity number or platform */
#define QV3_SRC_ALREADY_ASSOCIATED 9958  /* associate: the pair is already associated (success for the caller) */
#define QV3_SRC_NAMES_NOTHING      9959  /* the record names an entity (or object server) that does not exist;
                                            reason: the object type code of what is missing */
#define QV3_SRC_IN_USE             9960  /* delete or rename of an entity that another one still names */
#define QV3_SRC_OUT_OF_RANGE       9961  /* a number of the record is not one its field may hold */
#define QV3_SRC_NO_PRIVILEGE       9964  /* the logged-on user may not change storage entities */
#define QV3_SRC_STORE_FAILED       9967  /* the object server's database could not be read or written */
#define QV3_SRC_STEPS_INVALID      9968  /* entity 6: step count without a step array */
#define QV3_SRC_NO_MEMORY          9970  /* no memory for the reply */
#define QV3_SRC_BUFFER_UNKNOWN     9971  /* release of a reply that is not (or no longer) the library's */
#define QV3_SRC_LIBSERVER_FAILED   9975  /* the library server's catalogue could not be read */
#define QV3_SRC_NO_ENTITIES        9978  /* query: no entity matched (success for an empty query) */
#define QV3_SRC_PAIR_NOT_ALLOWED   9980  /* these two entity numbers cannot be associated */
#define QV3_SRC_ALREADY_IN_STATE   9982  /* the association is already as wanted (see README) */
#define QV3_SRC_ARGUMENT_MISSING   9988  /* a required pointer argument was NULL */

#endif /* STORAGE_CODES_H */
