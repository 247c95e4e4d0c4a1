/*
 * Keeps the handbook pets in a constant table, looks them up by template id, and builds entries
 * that carry their own texts. The table is copied once into a shared constant vector, and lookups
 * hand out pointers into it, so those stay valid until static destruction. Table rows hold bare
 * pointers to string literals, while an OwnedHandbookEntry copies the four texts into its own
 * strings and points its inner entry at them. Its constructors and its assignment all go through
 * assign, which keeps strings and pointers paired. For a pet the table may lack, forPet tries the
 * lookup first and then builds a plain entry.
 */
#include "animation/PetHandbook.h"

#include <iterator>
#include <utility>

namespace qarn::pet {

namespace {

// Columns follow the PetHandbookEntry constructor: id, title, name, rank id, rank letter, element,
// rig path, scale. Row order is what users of allHandbookPets see, so a new pet belongs at its
// rank, element and id position, not at the end. Rank id and letter are stored separately and must
// agree: 7 SSS, 6 SS, 5 S, 4 A, 3 B, 2 C, 1 D. Template ids are unique here; a repeated one would
// hide its later row from lookups. Titles and names are no keys: "Kuka" names both 52430 and
// 11403.
constexpr PetHandbookEntry kRows[] = {
    {52129, "T.linh Volcanic", "Demon", 7, "SSS", 1, "/assets/pets/sikula.pet.bin", 0.75f},
    {52131, "T.Linh Dễ Thương", "Didedo", 7, "SSS", 1, "/assets/pets/baibai.pet.bin", 0.72f},
    {52132, "T.Linh Lễ Hội", "Ông già Noel", 7, "SSS", 1, "/assets/pets/shengdanlaoren.pet.bin", 0.8f},
    {52133, "Chòm sao Bảo Bình", "Bảo Bình", 7, "SSS", 1, "/assets/pets/shuipingzuo.pet.bin", 0.6f},
    {52134, "Cung Song Ngư", "Song Ngư", 7, "SSS", 1, "/assets/pets/shuangyuzuo.pet.bin", 0.8f},
    {51230, "T.linh Fire", "Zizerav", 7, "SSS", 2, "/assets/pets/fenghuang.pet.bin", 0.72f},
    {51232, "T.Linh Yêu Hồ", "Foxcharm", 7, "SSS", 2, "/assets/pets/yaohujingling.pet.bin", 0.68f},
    {51234, "Tinh linh năm mới", "Niên thú", 7, "SSS", 2, "/assets/pets/nianshou.pet.bin", 0.8f},
    {51235, "Cung Thiên Bình", "Thiên Bình", 7, "SSS", 2, "/assets/pets/tianpingzuo.pet.bin", 0.68f},
    {52225, "T.linh Lửa rồng", "Zova", 7, "SSS", 2, "/assets/pets/moshite.pet.bin", 1.0f},
    {52330, "T.linh Gale", "Griffin", 7, "SSS", 3, "/assets/pets/gelifen.pet.bin", 0.65f},
    {52331, "T.Linh Mạo Hiểm", "Gadelu", 7, "SSS", 3, "/assets/pets/jiadelu.pet.bin", 0.66f},
    {52332, "T.Linh Thần Nữ", "Odin", 7, "SSS", 3, "/assets/pets/Valkyrie.pet.bin", 0.9f},
    {52333, "T.Linh Thánh Quang", "HolyAngel", 7, "SSS", 3, "/assets/pets/shenshengtianshishou.pet.bin", 1.0f},
    {52334, "Chòm sao Song Tử", "Song Tử", 7, "SSS", 3, "/assets/pets/shuangzizuo.pet.bin", 0.75f},
    {52335, "Cung Nhân Mã", "Nhân Mã", 7, "SSS", 3, "/assets/pets/sheshouzuo.pet.bin", 0.8f},
    {52336, "Tinh linh rồng trắng", "Rồng YugiOh", 7, "SSS", 3, "/assets/pets/Blue.pet.bin", 1.0f},
    {51429, "T.linh Metella", "Zovuro", 7, "SSS", 4, "/assets/pets/annu.pet.bin", 0.75f},
    {52432, "T.Linh Mộng Mơ", "Pellora", 7, "SSS", 4, "/assets/pets/poyi.pet.bin", 0.8f},
    {52433, "Chòm sao Ma Kết", "Ma Kết", 7, "SSS", 4, "/assets/pets/mojiezuo.pet.bin", 0.8f},
    {52434, "Chòm sao Kim Ngưu", "Kim Ngưu", 7, "SSS", 4, "/assets/pets/jinniuzuo.pet.bin", 0.75f},
    {52435, "Cung bọ cạp", "Thiên Yết", 7, "SSS", 4, "/assets/pets/tianxiezuo.pet.bin", 0.7f},
    {42119, "T.linh Hàn lưu", "Enema", 6, "SS", 1, "/assets/pets/sailu.pet.bin", 0.609f},
    {52123, "T.linh Deep Sea", "Lisa", 6, "SS", 1, "/assets/pets/lingsai.pet.bin", 0.7f},
    {52127, "T.linh Bóng nước", "Bubbles", 6, "SS", 1, "/assets/pets/duosilijia.pet.bin", 0.455f},
    {41216, "T.linh Balrog", "Soro", 6, "SS", 2, "/assets/pets/suoluo.pet.bin", 0.7f},
    {51226, "T.linh Tài bảo", "Amycan", 6, "SS", 2, "/assets/pets/mike.pet.bin", 0.7f},
    {51229, "T.linh Kiếm khí", "Sona", 6, "SS", 2, "/assets/pets/suona.pet.bin", 0.49f},
    {51322, "T.linh Gió tuyết", "Hachi", 6, "SS", 3, "/assets/pets/youqi.pet.bin", 0.784f},
    {51325, "Night Fury", "Tiraisu", 6, "SS", 3, "/assets/pets/tilaisi.pet.bin", 0.616f},
    {51327, "T.linh Chord", "Harpo", 6, "SS", 3, "/assets/pets/habo.pet.bin", 0.7f},
    {51329, "T.linh Ninja", "AiXi", 6, "SS", 3, "/assets/pets/luna.pet.bin", 0.525f},
    {41420, "Đá cuội", "Sun", 6, "SS", 4, "/assets/pets/sun.pet.bin", 0.7f},
    {51426, "T.linh Death", "Daisy", 6, "SS", 4, "/assets/pets/daisi.pet.bin", 0.7f},
    {52421, "T.linh Earth", "Dean", 6, "SS", 4, "/assets/pets/dian.pet.bin", 0.525f},
    {51122, "T.linh Nước khoáng", "Aru", 5, "S", 1, "/assets/pets/aier.pet.bin", 0.63f},
    {51125, "T.linh Magic", "Pabu", 5, "S", 1, "/assets/pets/pabi.pet.bin", 0.7f},
    {51126, "T.linh Chiến sĩ", "Tao", 5, "S", 1, "/assets/pets/taotie.pet.bin", 0.7f},
    {51128, "Kỵ sĩ Hải Mã", "Teruru", 5, "S", 1, "/assets/pets/tiwu.pet.bin", 0.609f},
    {51130, "T.linh Núi tuyết", "Sinoman", 5, "S", 1, "/assets/pets/sinuoman.pet.bin", 0.56f},
    {52124, "T.linh Ca hát", "Sailian", 5, "S", 1, "/assets/pets/sailian.pet.bin", 0.7f},
    {41215, "T.linh Rượu", "Giant", 5, "S", 2, "/assets/pets/liaocheng.pet.bin", 0.7f},
    {41219, "T.linh Pumpkin", "Tite", 5, "S", 2, "/assets/pets/tite.pet.bin", 0.7f},
    {41221, "T.linh Chân thực", "Charlotte", 5, "S", 2, "/assets/pets/xialuo.pet.bin", 0.77f},
    {51222, "Megatron", "Megatron", 5, "S", 2, "/assets/pets/maijiadeng.pet.bin", 0.7f},
    {51223, "Optimus Prime", "Prime", 5, "S", 2, "/assets/pets/kebowen.pet.bin", 0.7f},
    {51227, "Wolverine", "Noke", 5, "S", 2, "/assets/pets/nuoge.pet.bin", 0.665f},
    {51231, "Rồng độc nhãn", "Scott", 5, "S", 2, "/assets/pets/shikaote.pet.bin", 0.7f},
    {51233, "T.Linh Chính Nghĩa", "Angel", 5, "S", 2, "/assets/pets/tianshishou.pet.bin", 0.9f},
    {52224, "T.linh Thái Dương", "Gana", 5, "S", 2, "/assets/pets/jiana.pet.bin", 0.665f},
    {52228, "Lục Ma", "Norman", 5, "S", 2, "/assets/pets/nuoman.pet.bin", 0.595f},
    {32300, "T.linh Elec", "Pikachu", 5, "S", 3, "/assets/pets/gunqiu.pet.bin", 0.55f},
    {42315, "T.linh Nguyệt", "Change", 5, "S", 3, "/assets/pets/change.pet.bin", 0.574f},
    {42321, "T.linh Gió thu", "Leaves", 5, "S", 3, "/assets/pets/hongye.pet.bin", 0.525f},
    {51326, "T.linh Rồng bay", "Nado", 5, "S", 3, "/assets/pets/naduo.pet.bin", 0.7f},
    {51328, "Starscream", "Cinna", 5, "S", 3, "/assets/pets/hongzhizhu.pet.bin", 0.7f},
    {52323, "T.linh Thanh phong", "Carol", 5, "S", 3, "/assets/pets/kailuo.pet.bin", 0.7f},
    {52324, "T.linh Wing", "Fither", 5, "S", 3, "/assets/pets/yiwen.pet.bin", 0.7f},
    {41415, "T.linh Mỏm đá", "Renu", 5, "S", 4, "/assets/pets/leinu.pet.bin", 0.735f},
    {41419, "T.linh Đảo", "Cima", 5, "S", 4, "/assets/pets/xima.pet.bin", 0.7f},
    {51423, "T.linh Khóa", "Loke", 5, "S", 4, "/assets/pets/luoke.pet.bin", 0.7f},
    {51424, "T.linh Nightmare", "Meir", 5, "S", 4, "/assets/pets/meier.pet.bin", 0.595f},
    {51427, "Silt", "Venom", 5, "S", 4, "/assets/pets/duye.pet.bin", 0.63f},
    {52425, "T.linh Bóng  tối", "Barlow", 5, "S", 4, "/assets/pets/balu.pet.bin", 0.7f},
    {52428, "Magneto", "Eric", 5, "S", 4, "/assets/pets/ailike.pet.bin", 0.665f},
    {52430, "T.linh Thép", "Kuka", 5, "S", 4, "/assets/pets/sikuka.pet.bin", 0.56f},
    {31110, "T.linh Băng", "Lisi", 4, "A", 1, "/assets/pets/lisi.pet.bin", 0.7f},
    {31113, "T.linh Mực ống", "Ica", 4, "A", 1, "/assets/pets/yika.pet.bin", 0.665f},
    {32109, "T.linh Người cá", "Nieppe", 4, "A", 1, "/assets/pets/niepu.pet.bin", 0.84f},
    {41115, "T.linh Boat", "Pani", 4, "A", 1, "/assets/pets/pani.pet.bin", 0.7f},
    {41116, "T.linh Ngủ gật", "Nem", 4, "A", 1, "/assets/pets/niemu.pet.bin", 0.63f},
    {41117, "T.linh Hydrus", "Lange", 4, "A", 1, "/assets/pets/lanzhi.pet.bin", 0.56f},
    {41118, "Spiderman", "Christy", 4, "A", 1, "/assets/pets/kelisidi.pet.bin", 0.665f},
    {41121, "T.linh Ốc", "Wowo", 4, "A", 1, "/assets/pets/wowo.pet.bin", 0.574f},
    {42120, "T.linh Jellyfish", "Tim", 4, "A", 1, "/assets/pets/dimu.pet.bin", 0.455f},
    {32212, "Hỏa nhân", "Pompano", 4, "A", 2, "/assets/pets/panuo.pet.bin", 0.7f},
    {41214, "T.linh Burst", "Byrne", 4, "A", 2, "/assets/pets/boen.pet.bin", 0.7f},
    {42217, "T.linh Phantom", "Maggie", 4, "A", 2, "/assets/pets/maji.pet.bin", 0.595f},
    {42218, "T.linh Song long", "Chimera", 4, "A", 2, "/assets/pets/qimeila.pet.bin", 0.7f},
    {42220, "T.linh Kẹo", "Anti", 4, "A", 2, "/assets/pets/andi.pet.bin", 0.63f},
    {32308, "T.linh Cát", "Sand", 4, "A", 3, "/assets/pets/shawa.pet.bin", 0.7f},
    {41314, "T.linh Gió đêm", "Uri", 4, "A", 3, "/assets/pets/wuli.pet.bin", 0.7f},
    {41318, "T.linh Thunder", "Thor", 4, "A", 3, "/assets/pets/suoer.pet.bin", 0.595f},
    {41319, "T.linh Kiếm khí", "Benetton", 4, "A", 3, "/assets/pets/nidun.pet.bin", 0.644f},
    {42313, "Storm", "Ostia", 4, "A", 3, "/assets/pets/sidiya.pet.bin", 0.63f},
    {42316, "T.linh Sách", "Heidi", 4, "A", 3, "/assets/pets/haidi.pet.bin", 0.63f},
    {42317, "T.linh Dải băng", "South", 4, "A", 3, "/assets/pets/nandi.pet.bin", 0.665f},
    {42320, "T.linh Cầu Vồng", "Penne", 4, "A", 3, "/assets/pets/leibo.pet.bin", 0.56f},
    {31414, "T.linh Hang động", "Nana", 4, "A", 4, "/assets/pets/nainai.pet.bin", 0.637f},
    {41418, "T.linh Ceramics", "Todd", 4, "A", 4, "/assets/pets/taode.pet.bin", 0.7f},
    {41422, "T.linh Động đất", "Kudou", 4, "A", 4, "/assets/pets/jiuyuan.pet.bin", 0.581f},
    {42416, "T.linh Rồng", "Lunpa", 4, "A", 4, "/assets/pets/jialunpa.pet.bin", 0.7f},
    {42417, "T.linh Aerolite", "Yingxi", 4, "A", 4, "/assets/pets/yingxi.pet.bin", 0.588f},
    {22107, "T.linh Bình nước", "Camus", 3, "B", 1, "/assets/pets/kamiao.pet.bin", 0.665f},
    {31100, "T.linh Spray", "Cameron", 3, "B", 1, "/assets/pets/kamei.pet.bin", 0.6f},
    {31111, "T.linh Thanh khiết", "Meadow", 3, "B", 1, "/assets/pets/meiduo.pet.bin", 0.7f},
    {31114, "T.linh Biển cả", "Marunomi", 3, "B", 1, "/assets/pets/wantun.pet.bin", 0.63f},
    {32108, "T.linh Mưa gió", "Seitaro", 3, "B", 1, "/assets/pets/qingtailang.pet.bin", 0.49f},
    {32112, "T.linh Đèn", "Carrie", 3, "B", 1, "/assets/pets/jiali.pet.bin", 0.63f},
    {21204, "T.linh Viên", "Hikaru", 3, "B", 2, "/assets/pets/luka.pet.bin", 0.7f},
    {31200, "T.linh Anger", "Charizard", 3, "B", 2, "/assets/pets/penhuolong.pet.bin", 0.6f},
    {31208, "T.linh Ánh lửa", "Cardinals", 3, "B", 2, "/assets/pets/huoniaohongque.pet.bin", 0.7f},
    {31209, "T.linh Nham thạch", "Nora", 3, "B", 2, "/assets/pets/nuola.pet.bin", 0.63f},
    {31210, "Quỷ dữ", "Adi", 3, "B", 2, "/assets/pets/adi.pet.bin", 0.63f},
    {31211, "T.linh Đại bác", "Yoga", 3, "B", 2, "/assets/pets/jiahuo.pet.bin", 0.63f},
    {31213, "Kẹo Gấu", "Teddy", 3, "B", 2, "/assets/pets/taidi.pet.bin", 0.63f},
    {31309, "Động lực", "Kan", 3, "B", 3, "/assets/pets/lingjiu.pet.bin", 0.595f},
    {31310, "T.linh Sương quỷ", "Blow", 3, "B", 3, "/assets/pets/chuiming.pet.bin", 0.539f},
    {31311, "T.linh Carpet", "Balala", 3, "B", 3, "/assets/pets/balala.pet.bin", 0.56f},
    {31312, "T.linh Mây", "Kuki", 3, "B", 3, "/assets/pets/kuji.pet.bin", 0.455f},
    {31409, "T.linh Đá lăn", "Warm", 3, "B", 4, "/assets/pets/shiyi.pet.bin", 0.7f},
    {31410, "T.linh Gò", "Mark", 3, "B", 4, "/assets/pets/make.pet.bin", 0.7f},
    {31411, "T.linh Bánh mì", "Panda", 3, "B", 4, "/assets/pets/pangda.pet.bin", 0.7f},
    {31412, "T.linh Phô mai", "Jerry", 3, "B", 4, "/assets/pets/jierui.pet.bin", 0.63f},
    {31413, "T.linh Thaành lũy", "Cifer", 3, "B", 4, "/assets/pets/wuer.pet.bin", 0.56f},
    {21104, "T.linh Cá heo", "Boer", 2, "C", 1, "/assets/pets/boer.pet.bin", 0.7f},
    {22105, "T.linh Tuyết", "Misa", 2, "C", 1, "/assets/pets/weisha.pet.bin", 0.7f},
    {22106, "T.linh Pudding", "PoYoYo", 2, "C", 1, "/assets/pets/puyouyou.pet.bin", 0.63f},
    {21206, "T.linh Ánh sáng", "Manda", 2, "C", 2, "/assets/pets/manda.pet.bin", 0.7f},
    {22205, "T.linh Đom đóm", "Lilu", 2, "C", 2, "/assets/pets/lilu.pet.bin", 0.7f},
    {22207, "T.linh Ngọn lửa", "Farre", 2, "C", 2, "/assets/pets/faer.pet.bin", 0.7f},
    {21304, "T.linh Gió mát", "TangPu", 2, "C", 3, "/assets/pets/tangpu.pet.bin", 0.945f},
    {21306, "T.linh Cối xay gió", "Flosha", 2, "C", 3, "/assets/pets/fuluoxia.pet.bin", 0.7f},
    {21307, "T.linh Phong đao", "Kamaitachi", 2, "C", 3, "/assets/pets/lianyou.pet.bin", 0.7f},
    {22305, "T.linh Yêu Phong", "Yuyuko", 2, "C", 3, "/assets/pets/youzi.pet.bin", 0.63f},
    {21408, "T.linh Sỏi đá", "Seth", 2, "C", 4, "/assets/pets/sesi.pet.bin", 0.7f},
    {22404, "T.linh Thạch anh", "Kazuno", 2, "C", 4, "/assets/pets/duolu.pet.bin", 0.7f},
    {22405, "T.linh Tiền", "Jingle", 2, "C", 4, "/assets/pets/dinling.pet.bin", 0.574f},
    {22407, "T.linh Đá", "Stone", 2, "C", 4, "/assets/pets/shijin.pet.bin", 0.7f},
    {32400, "T.linh Seed", "Thani", 2, "C", 4, "/assets/pets/tani.pet.bin", 0.595f},
    {11102, "T.linh Chân trâu", "Bellin", 1, "D", 1, "/assets/pets/beiling.pet.bin", 0.56f},
    {11103, "Yêu tinh Kappa", "Capa", 1, "D", 1, "/assets/pets/kapa.pet.bin", 0.7f},
    {12101, "T.linh Nước", "Wendy", 1, "D", 1, "/assets/pets/wendi.pet.bin", 0.7f},
    {11201, "Mèo lửa", "Sharman", 1, "D", 2, "/assets/pets/shaman.pet.bin", 0.525f},
    {11202, "Quỷ Hỏa diễm", "Ding", 1, "D", 2, "/assets/pets/xiaoding.pet.bin", 0.7f},
    {11203, "T.linh Cá", "Habib", 1, "D", 2, "/assets/pets/habi.pet.bin", 0.49f},
    {11303, "T.linh Baloon", "Balong", 1, "D", 3, "/assets/pets/balong.pet.bin", 0.574f},
    {12301, "T.linh Gió", "Sia", 1, "D", 3, "/assets/pets/xifu.pet.bin", 0.532f},
    {12302, "T.linh Gió lạnh", "Susie", 1, "D", 3, "/assets/pets/suxi.pet.bin", 0.63f},
    {11401, "T.linh Thổ", "Nome", 1, "D", 4, "/assets/pets/nuomu.pet.bin", 0.665f},
    {11402, "T.linh Moorland", "Patch", 1, "D", 4, "/assets/pets/paqi.pet.bin", 0.7f},
    {11403, "T.linh Phong thạch", "Kuka", 1, "D", 4, "/assets/pets/kuka.pet.bin", 0.63f},
};

} // namespace

// Copies the rows but not their texts, since an entry holds only pointers to literals. The vector
// is const and never grows after construction, so the address of an element may be stored for the
// rest of the run, as the indexes of PetRigScale do.
const std::vector<PetHandbookEntry>& allHandbookPets()
{
    // A function-local static: its first construction is thread-safe.
    static const std::vector<PetHandbookEntry> rows(std::begin(kRows), std::end(kRows));
    // The reference names the same vector on each call. Copying it into a local vector and keeping
    // pointers to that copy's elements would tie them to the local's lifetime.
    return rows;
}

// Walks the table from the top until an id matches, so the cost grows with the number of rows and
// a miss reads them all. PetRigScale::find gives the same answer from a hash index and suits
// frequent calls better.
const PetHandbookEntry* findHandbookPet(int32_t templateId)
{
    // The loop variable has to stay a reference: the function returns its address, and a by-value
    // copy would be gone once the loop ends.
    for (const PetHandbookEntry& row : allHandbookPets()) {
        if (row.templateId == templateId)
            return &row;
    }
    // Null is an ordinary result, so a caller must test it before reading the row. Id 0 ends here
    // too, because no row uses it.
    return nullptr;
}

// Even an empty entry runs through assign, so its text pointers lead to the object's own empty
// strings rather than to the literals of the default entry. The rule that the inner entry points
// at its own strings therefore holds from construction on.
OwnedHandbookEntry::OwnedHandbookEntry() { assign(PetHandbookEntry()); }

// The texts of the given entry need to live only until this constructor returns. A null text is
// accepted and becomes an empty string.
OwnedHandbookEntry::OwnedHandbookEntry(const PetHandbookEntry& entry) { assign(entry); }

// A memberwise copy would duplicate the pointers and leave this entry reading the other object's
// strings, which dangle once that object dies or is assigned to. Passing the other's entry to
// assign makes fresh copies and fresh pointers. Declaring this constructor also suppresses the
// implicit move operations, so std::move on such an object still copies; a default move could
// leave pointers into the buffer of a moved-from short string.
OwnedHandbookEntry::OwnedHandbookEntry(const OwnedHandbookEntry& other) { assign(other._entry); }

// Needed for the same reason as the copy constructor: default assignment would copy the strings
// correctly but leave the inner entry pointing into the other object.
OwnedHandbookEntry& OwnedHandbookEntry::operator=(const OwnedHandbookEntry& other)
{
    // Assigning an object to itself changes nothing, so text pointers taken earlier from entry()
    // stay valid in that case. After any other assignment they must be fetched again.
    if (this != &other)
        assign(other._entry);
    return *this;
}

// A listed pet takes everything from its row, and the passed name and rank are ignored:
// forPet(52129, "Fox", 3) gives the name "Demon" with rank 7. An unlisted one keeps the arguments:
// forPet(99999, "Fox", 3) gives "Fox" as both title and name, rank 3, element 0, an empty rig path
// and scale 1.
OwnedHandbookEntry OwnedHandbookEntry::forPet(int32_t templateId, const std::string& name, int32_t rankId)
{
    // The row lives in the shared table, yet the result still gets its own copies of the texts, so
    // both outcomes follow the same lifetime rule.
    if (const PetHandbookEntry* row = findHandbookPet(templateId))
        return OwnedHandbookEntry(*row);
    // The temporary entry only borrows the characters of the name; the constructor copies them
    // before the statement ends, so the result does not depend on the argument's lifetime. Because
    // the text passes through a C string, a name with an embedded zero character is cut there.
    return OwnedHandbookEntry(PetHandbookEntry(templateId, name.c_str(), name.c_str(), rankId, "", 0, "", 1.0f));
}

// Rebuilds the whole object from an entry in three steps: copy the source texts into locals, move
// the locals into the members, then point the inner entry at the members. The order matters,
// because overwriting a member first could destroy a text that is still to be read.
void OwnedHandbookEntry::assign(const PetHandbookEntry& entry)
{
    // Copies first: the source texts may be this object's own.
    std::string title = entry.title ? entry.title : "";
    // The null test comes first because constructing a std::string from a null pointer is
    // undefined behaviour. Each of the four texts gets the same treatment.
    std::string name = entry.name ? entry.name : "";
    std::string rankLetter = entry.rankLetter ? entry.rankLetter : "";
    std::string rigPath = entry.rigPath ? entry.rigPath : "";
    // From here on no text is allocated any more. If one of the copies above throws, the members
    // are still untouched and the object keeps its former value.
    _title = std::move(title);
    _name = std::move(name);
    _rankLetter = std::move(rankLetter);
    _rigPath = std::move(rigPath);
    // The pointers must be taken from the members after the moves, not from the locals: a short
    // string stores its characters inside the object itself, so a local's pointer would dangle on
    // return. The id, rank, element and scale are read while the new entry is being built, before
    // the old one is overwritten, so the source may even be this object's inner entry.
    _entry = PetHandbookEntry(entry.templateId, _title.c_str(), _name.c_str(), entry.rankId, _rankLetter.c_str(),
                              entry.element, _rigPath.c_str(), entry.scale);
}

} // namespace qarn::pet
