/*
 * Tests that the simulated terminal keeps people, cards and face photos consistent when people or
 * cards are removed. SetUp seeds everyone through the seed. The helpers then use the terminal's
 * ISAPI endpoints to search people with their card counts, list one person's cards, fetch a face
 * photo through the URL the face search returns, and delete people.
 */
#include "tests/terminal_sim/sim_fixture.h"
#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/faces_module.h"

namespace {

// Four people; 2 holds two cards and a face, 3 a card and a face, 4 nothing. Every lookup by
// person goes through an index of where each person's records are, so the cases below remove
// someone from the middle and look at those after them.
class SimPeopleTest : public SimTest {
protected:
    void SetUp() override
    {
        // People are seeded in the order 1 to 4, which is the stored order that searches return.
        Json users = Json::array();
        for (const char* employeeNo : {"1", "2", "3", "4"})
            users.push_back({{"employeeNo", employeeNo}, {"name", std::string("P") + employeeNo}});
        // Photos are keyed by employee number; 1 has a card but no photo.
        terminal.seed({{"people", {{"users", users}}},
                       {"faces", {{"photos", {{"2", photo2}, {"3", photo3}}}}},
                       {"credentials",
                        {{"cards", Json::array({card("1", "A1"), card("2", "B1"), card("2", "B2"),
                                                card("3", "C1")})}}}});
    }

    static Json card(const char* employeeNo, const char* cardNo)
    {
        return {{"employeeNo", employeeNo}, {"cardNo", cardNo}};
    }
    // Each entry is an object holding one employeeNo, the form that the search and delete
    // conditions take.
    static Json wanted(std::initializer_list<const char*> employeeNos)
    {
        Json list = Json::array();
        for (const char* employeeNo : employeeNos)
            list.push_back({{"employeeNo", employeeNo}});
        return list;
    }

    // (employee number, card count) of the people a search lists, in its order.
    std::vector<std::pair<std::string, int>> people(const Json& employeeNos = Json::array())
    {
        Json cond = {{"searchID", "1"}, {"searchResultPosition", 0}, {"maxResults", 30}};
        // An empty list leaves EmployeeNoList out, so the search covers everyone.
        if (!employeeNos.empty())
            cond["EmployeeNoList"] = employeeNos;
        const Json answer = askJson("POST", "/ISAPI/AccessControl/UserInfo/Search",
                                    {{"UserInfoSearchCond", cond}});
        std::vector<std::pair<std::string, int>> found;
        for (const Json& user : answer["UserInfoSearch"].value("UserInfo", Json::array()))
            found.emplace_back(user["employeeNo"], user["numOfCard"]);
        return found;
    }
    std::vector<std::string> cardsOf(const char* employeeNo)
    {
        const Json answer = askJson("POST", "/ISAPI/AccessControl/CardInfo/Search",
                                    {{"CardInfoSearchCond",
                                      {{"searchID", "1"},
                                       {"maxResults", 30},
                                       {"EmployeeNoList", wanted({employeeNo})}}}});
        std::vector<std::string> found;
        // None is refused with "No Match", without a search object.
        const Json page = answer.value("CardInfoSearch", Json::object());
        for (const Json& entry : page.value("CardInfo", Json::array()))
            found.push_back(entry["cardNo"]);
        return found;
    }
    QByteArray facePhotoOf(const char* employeeNo)
    {
        // Asks face library 1 for the face whose FPID is the employee number, and takes the first
        // match.
        const Json match =
            askJson("POST", "/ISAPI/Intelligent/FDLib/FDSearch",
                    {{"FDID", "1"}, {"FPID", employeeNo}, {"searchID", "1"}})["MatchList"][0];
        const QString url = QString::fromStdString(match["faceURL"].get<std::string>());
        // From "/LOCALS" on is the path the terminal serves. Anything from '@' on is cut off, and
        // when there is no '@', left(-1) keeps the whole path.
        const QString path = url.mid(url.indexOf(QStringLiteral("/LOCALS")));
        return terminal.answerNow("GET", path.left(path.indexOf(QLatin1Char('@')))).body;
    }
    void remove(std::initializer_list<const char*> employeeNos)
    {
        ask("PUT", "/ISAPI/AccessControl/UserInfo/Delete",
            {{"UserInfoDelCond", {{"EmployeeNoList", wanted(employeeNos)}}}});
    }

    // The photos begin with the JPEG start marker and are seeded as base64 text.
    const std::string photo2 = QByteArray("\xff\xd8 two").toBase64().toStdString();
    const std::string photo3 = QByteArray("\xff\xd8 three").toBase64().toStdString();
};

TEST_F(SimPeopleTest, SearchForPeopleListsThemOnceInStoredOrder)
{
    // Asked for 4, 2, 4 and an unknown number, the search lists each known person once, in stored
    // order: 2 with two cards, then 4 with none.
    EXPECT_EQ(people(wanted({"4", "2", "4", "nobody"})),
              (std::vector<std::pair<std::string, int>>{{"2", 2}, {"4", 0}}));
}

TEST_F(SimPeopleTest, RemovingSomeoneLeavesTheOthersFoundAsBefore)
{
    // Taken before the removal, so the photo of 3, stored after 2's, can be compared once 2 is
    // gone.
    const QByteArray threesPhoto = facePhotoOf("3");
    // The unknown number in the same request does not stop 2 from being removed.
    remove({"2", "nobody"});

    // With 2 gone, 3 and 4 move up the list and keep their own card counts.
    EXPECT_EQ(people(), (std::vector<std::pair<std::string, int>>{{"1", 1}, {"3", 1}, {"4", 0}}));
    EXPECT_EQ(people(wanted({"3"})), (std::vector<std::pair<std::string, int>>{{"3", 1}}));
    EXPECT_EQ(cardsOf("3"), std::vector<std::string>{"C1"});
    EXPECT_EQ(facePhotoOf("3"), threesPhoto);

    // A changed record and a new card land with their own person.
    ask("PUT", "/ISAPI/AccessControl/UserInfo/Modify",
        {{"UserInfo", {{"employeeNo", "4"}, {"name", "Four"}}}});
    // 3's name is unchanged, and 4's is the one just modified.
    const Json four = askJson("POST", "/ISAPI/AccessControl/UserInfo/Search",
                              {{"UserInfoSearchCond",
                                {{"searchID", "1"}, {"EmployeeNoList", wanted({"3", "4"})}}}});
    EXPECT_EQ(four["UserInfoSearch"]["UserInfo"][0]["name"], "P3");
    EXPECT_EQ(four["UserInfoSearch"]["UserInfo"][1]["name"], "Four");
    // The removed person's card numbers are free again.
    const Json added = askJson("POST", "/ISAPI/AccessControl/CardInfo/Record",
                               {{"CardInfo", {{"employeeNo", "4"}, {"cardNo", "B2"}}}});
    // The card record must be accepted, with status 1, even though B2 was 2's card.
    EXPECT_EQ(added["statusCode"], 1);
    EXPECT_EQ(cardsOf("4"), std::vector<std::string>{"B2"});
    // 2's other card, B1, went with 2, so nothing is listed.
    EXPECT_EQ(cardsOf("2"), std::vector<std::string>{});
}

TEST_F(SimPeopleTest, RemovingACardLeavesTheOthersCounted)
{
    // Removes cards by number, across two people: 1 drops from one card to none, and 2 from two
    // cards to one.
    ask("PUT", "/ISAPI/AccessControl/CardInfo/Delete",
        {{"CardInfoDelCond", {{"CardNoList", Json::array({{{"cardNo", "A1"}}, {{"cardNo", "B1"}}})}}}});
    // Pushed straight onto the module's card list, bypassing the record endpoint, so the counts
    // below must include it: 4 goes from none to one.
    terminal.module<CredentialsModule>().cards.push_back({QStringLiteral("D1"), QStringLiteral("4")});
    EXPECT_EQ(people(), (std::vector<std::pair<std::string, int>>{
                            {"1", 0}, {"2", 1}, {"3", 1}, {"4", 1}}));
    EXPECT_EQ(cardsOf("2"), std::vector<std::string>{"B2"});
}

} // namespace
